#include "TestClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "ColouredNoise.h"
#include "RoomSounds.h"
#include "Sox.h"
#include "content/SpeechSynthesiser.h"
#include "scorer/PronunciationScorer.h"
#include "scorer/Resampler.h"
#include "scorer/Voicing.h"
#include "speech/SpeechShaping.h"

namespace zibbo::tools {
namespace {

constexpr int kRate = 16000;
// 4800 samples on each side.
constexpr double kPadSeconds = 0.3;
constexpr double kRoomFloorRms = 0.001;  // about -60 dBFS: a quiet room through a phone's microphone
// How far on in a list the other names a clip is scored as lie.
constexpr size_t kOtherSteps[] = {3, 7, 11};

// Each clip of a word gives five trials: a clip of "cat" is scored as "cat", as its pair "cap",
// and as "pig", "ship" and "fish".
struct TestWord {
    const char* word;
    const char* pair;
    const char* different[3];
};

constexpr TestWord kWords[] = {
    {"cat", "cap", {"pig", "ship", "fish"}},  {"pig", "big", {"hat", "bed", "jam"}},
    {"ship", "chip", {"log", "bed", "jam"}},  {"bed", "bad", {"map", "jam", "pin"}},
    {"bus", "buzz", {"ten", "red", "pin"}},   {"pin", "pen", {"bug", "dog", "cat"}},
    {"zip", "sip", {"dog", "cat", "van"}},    {"van", "fan", {"sock", "pig", "cup"}},
    {"hat", "hot", {"cup", "ship", "fish"}},  {"fish", "dish", {"log", "bed", "map"}},
    {"map", "mop", {"bus", "ten", "red"}},    {"ten", "tin", {"bug", "zip", "dog"}},
    {"net", "nut", {"bug", "zip", "dog"}},    {"dog", "dig", {"cat", "van", "sock"}},
    {"sock", "sack", {"pig", "hat", "ship"}}, {"cup", "cub", {"fish", "log", "bed"}},
    {"log", "leg", {"bed", "map", "jam"}},    {"jam", "ham", {"bus", "ten", "red"}},
    {"red", "wed", {"pin", "bug", "zip"}},    {"bug", "bag", {"zip", "cat", "van"}},
};

// Phonic names with the phones a child sounds them out with: sounds that can be held are held (twice over),
// stops get their breath of a vowel.
struct TestPhonic {
    // The name the scorer is asked about; it is never spoken as text.
    const char* phonic;
    // Upper-case CMU phones separated by spaces. Each must be in the espeak-ng phoneme table, or
    // those voices give no clip for the sound.
    const char* phones;
};

constexpr TestPhonic kPhonics[] = {
    {"s", "S S"},  {"a", "AE"},  {"t", "T AH"},   {"p", "P AH"}, {"i", "IH"},     {"n", "N N"},  {"m", "M M"},
    {"d", "D AH"}, {"o", "AA"},  {"sh", "SH SH"}, {"ch", "CH"},  {"f", "F F"},    {"l", "L L"},  {"ee", "IY"},
    {"ai", "EY"},  {"oa", "OW"}, {"z", "Z Z"},    {"v", "V V"},  {"th", "TH TH"}, {"g", "G AH"},
};

// How each condition turns a voice's word into a clip. A child-like clip is read faster by `shift` (pitch and
// formants up, as in a shorter vocal tract) and stretched back to its length, then its pitch is moved on to
// `pitchHz`: a child's voice is higher than formants alone would make it.
enum class Make { Plain, Slow, Child, Noise, CoughBefore, BreathBefore, Twice, WithA, Reverb, Quiet, Loud, Telephone };

struct Condition {
    const char* name;
    ConditionGroup group;
    Make make;
    double shift = 1;    // Child: the formant factor
    double pitchHz = 0;  // Child: the pitch reached
    double snrDb = 0;    // Noise
};

constexpr Condition kConditions[] = {
    {"clean", ConditionGroup::Adult, Make::Plain},
    {"slow", ConditionGroup::Adult, Make::Slow},
    {"child 1.15", ConditionGroup::Child, Make::Child, 1.15, 240},
    {"child 1.25", ConditionGroup::Child, Make::Child, 1.25, 300},
    {"noise 20 dB", ConditionGroup::Noisy, Make::Noise, 1, 0, 20},
    {"noise 10 dB", ConditionGroup::Noisy, Make::Noise, 1, 0, 10},
    {"cough before", ConditionGroup::Extra, Make::CoughBefore},
    {"breath before", ConditionGroup::Extra, Make::BreathBefore},
    {"said twice", ConditionGroup::Extra, Make::Twice},
    {"a + word", ConditionGroup::Extra, Make::WithA},
    {"reverb", ConditionGroup::Channel, Make::Reverb},
    {"quiet", ConditionGroup::Channel, Make::Quiet},
    {"loud, clipped", ConditionGroup::Channel, Make::Loud},
    {"8 kHz", ConditionGroup::Channel, Make::Telephone},
};

// Misreadings and phonics are made in the clean and the child-like conditions only (phonics slow too).
bool CleanOrChild(size_t condition) {
    return condition == 0 || kConditions[condition].group == ConditionGroup::Child;
}
constexpr NoiseColour kColours[] = {NoiseColour::Pink, NoiseColour::White, NoiseColour::Brown};
constexpr double kGapSeconds = 0.3;  // between a cough, a breath or a first try and the word
constexpr double kShortestPhonicSeconds = 0.1;

struct VoiceChoice {
    TestVoice voice;
    // Copied into every clip of the voice; the calibration takes its margins only from clips where
    // it is true.
    bool tuning;
};

// Tuned on five voices; the other six are held out. Only US and UK voices: the dictionary is US English.
const VoiceChoice kVoices[] = {
    {{"flite rms", TestVoice::Engine::Flite, "rms"}, true},
    {{"flite kal16", TestVoice::Engine::Flite, "kal16"}, true},
    {{"espeak en-us", TestVoice::Engine::Espeak, "en-us"}, true},
    {{"espeak en-us+m3", TestVoice::Engine::Espeak, "en-us+m3"}, true},
    {{"espeak en-us+f2", TestVoice::Engine::Espeak, "en-us+f2"}, true},
    {{"flite slt", TestVoice::Engine::Flite, "slt"}, false},
    {{"flite awb", TestVoice::Engine::Flite, "awb"}, false},
    {{"flite kal", TestVoice::Engine::Flite, "kal"}, false},
    {{"espeak en-us+f3", TestVoice::Engine::Espeak, "en-us+f3"}, false},
    {{"espeak en (UK)", TestVoice::Engine::Espeak, "en"}, false},
    {{"espeak en-gb-x-rp", TestVoice::Engine::Espeak, "en-gb-x-rp"}, false},
};

// How long a clip holds sound: its 10 ms stretches within 30 dB of its loudest.
double SoundSeconds(const std::vector<int16_t>& pcm) {
    constexpr size_t stretch = kRate / 100;
    std::vector<double> energies;
    for (size_t at = 0; at + stretch <= pcm.size(); at += stretch) {
        double sum = 0;
        for (size_t i = at; i < at + stretch; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
        energies.push_back(sum / stretch);
    }
    if (energies.empty()) return 0;
    const double loudest = *std::max_element(energies.begin(), energies.end());
    const auto held = std::count_if(energies.begin(), energies.end(), [&](double e) { return e > loudest / 1000; });
    return static_cast<double>(held) / 100;
}

// The speech between two pads of silence, over the room's floor.
std::vector<int16_t> Padded(const std::vector<int16_t>& speech, unsigned seed) {
    // One second of speech becomes 25600 samples, 1.6 seconds. Empty speech still gives 0.6
    // seconds of room floor, which AddNoise uses on purpose and other callers must rule out first.
    std::vector<int16_t> pcm(static_cast<size_t>(kPadSeconds * kRate), 0);
    pcm.insert(pcm.end(), speech.begin(), speech.end());
    pcm.resize(pcm.size() + static_cast<size_t>(kPadSeconds * kRate), 0);
    // Made for the whole padded length, so the floor runs under the speech as well as the pads.
    const std::vector<int16_t> floor =
        ColouredNoise::Make(NoiseColour::Pink, static_cast<double>(pcm.size()) / kRate, kRoomFloorRms, seed);
    // The sum is an int and is limited before it is narrowed: 32760 + 20 stays at 32767 instead of
    // wrapping round to -32756.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(std::clamp(pcm[i] + floor[i], -32768, 32767));
    return pcm;
}

std::vector<int16_t> To16k(const std::vector<int16_t>& pcm, int rate) {
    return services::Resampler::Convert(pcm, rate, kRate);
}

std::vector<int16_t> Joined(std::vector<int16_t> first, const std::vector<int16_t>& second) {
    first.resize(first.size() + static_cast<size_t>(kGapSeconds * kRate), 0);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<int16_t> Amplified(std::vector<int16_t> pcm, double gain) {
    for (int16_t& sample : pcm) sample = static_cast<int16_t>(std::clamp(std::lround(sample * gain), -32768L, 32767L));
    return pcm;
}

// Formants (and pitch) up by `shift` with the length kept: faster, then stretched back.
std::vector<int16_t> ChildLike(const std::vector<int16_t>& pcm, double shift) {
    return Sox::Apply(pcm, "speed " + std::to_string(shift) + " tempo " + std::to_string(1 / shift) + " rate 16000");
}

// Talk in the background that says no word: sentences played backwards, one per talker, over each other.
std::vector<int16_t> Babble(size_t talkers) {
    const TestVoice voices[] = {{"", TestVoice::Engine::Flite, "awb"},
                                {"", TestVoice::Engine::Flite, "slt"},
                                {"", TestVoice::Engine::Espeak, "en-us+f3"}};
    std::vector<int16_t> mixed(static_cast<size_t>(1.5 * kRate), 0);
    for (size_t t = 0; t < talkers; ++t) {
        std::vector<int16_t> said =
            SyntheticSpeech::Word(voices[t], "the children ran over the hill to play in the garden", {});
        std::reverse(said.begin(), said.end());
        for (size_t i = 0; i < mixed.size() && i < said.size(); ++i)
            mixed[i] = static_cast<int16_t>(std::clamp(mixed[i] + said[i] / static_cast<int>(talkers), -32768, 32767));
    }
    return mixed;
}

struct Made {
    std::vector<int16_t> pcm;
    int rate = kRate;
};

// Speech from a voice: with "a" before it or not, as delivered.
using Say = std::function<std::vector<int16_t>(bool withA, const Delivery& delivery)>;

// Speech in one condition, over the room's floor; empty when the engine cannot say it.
Made InCondition(const Say& say, const Condition& condition, double voicePitch, unsigned& seed) {
    Delivery delivery{condition.make == Make::Slow ? 1.4 : 1.0};
    // The synthesiser gives the child's pitch before the shift raises it the rest of the way.
    if (condition.make == Make::Child)
        delivery.pitchHz = condition.pitchHz / condition.shift, delivery.ownPitchHz = voicePitch;
    const std::vector<int16_t> said = say(false, delivery);
    if (said.empty()) return {};
    switch (condition.make) {
        case Make::Plain:
        case Make::Slow:
            return {Padded(said, seed++)};
        case Make::Child:
            return {Padded(ChildLike(said, condition.shift), seed++)};
        case Make::Noise:
            return {ColouredNoise::Mixed(Padded(said, seed), kColours[seed % std::size(kColours)], condition.snrDb,
                                         seed + 1)};
        case Make::CoughBefore:
            return {Padded(Joined(RoomSounds::Cough(0.1, seed), said), seed++)};
        case Make::BreathBefore:
            return {Padded(Joined(RoomSounds::Breath(0.01, seed), said), seed++)};
        case Make::Twice:
            return {Padded(Joined(said, said), seed++)};
        case Make::WithA:
            return {Padded(say(true, delivery), seed++)};
        case Make::Reverb:
            return {Sox::Apply(Padded(said, seed++), "reverb 50 50 70")};
        case Make::Quiet:
            return {Padded(Amplified(said, 0.05), seed++)};
        case Make::Loud:
            return {Padded(Amplified(said, 8), seed++)};
        case Make::Telephone:
            return {Sox::Apply(Padded(said, seed++), "", 8000), 8000};
    }
    return {};
}

// A word as the lesson plays it when online: the speech service's narrator, trimmed and levelled.
std::vector<int16_t> Narrated(const std::string& word) {
    // The voice is looked up once and kept for all words.
    static const auto voice = services::SpeechSynthesiser::VoiceFor("Salli");
    const auto speech = voice ? services::SpeechSynthesiser::Speak(word, *voice) : std::nullopt;
    // A missing voice and a failed request both end as an empty clip, which AddSelfAndOthers
    // skips.
    if (!speech) return {};
    return To16k(services::SpeechShaping::ToPcm16(speech->samples), speech->sampleRate);
}

std::vector<int16_t> Packaged(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const services::WavUpload wav =
        services::ParseWavUpload(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return wav.ok ? To16k(wav.pcm, wav.sampleRate) : std::vector<int16_t>{};
}

// The phonics with a packaged clip, by name.
std::vector<std::string> PhonicNames(const std::string& folder) {
    std::vector<std::string> names;
    // Throws when the folder cannot be opened. The extension must match exactly, so ".WAV" is
    // passed over.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".wav") names.push_back(entry.path().stem().string());
    // Directory order is not fixed. Sorting keeps the seeds, and the other names each clip is
    // scored as, the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Gives 40 words. The `different` words need no adding, as each of them is the main word of
// another row.
std::vector<std::string> TestClips::TestedWords() {
    std::vector<std::string> words;
    for (const TestWord& w : kWords) {
        words.emplace_back(w.word);
        words.emplace_back(w.pair);
    }
    return words;
}

void TestClips::Make(Voices voices, const std::vector<std::string>& listed) {
    for (const VoiceChoice& choice : kVoices) {
        if ((voices == Voices::Tuning && !choice.tuning) || (voices == Voices::HeldOut && choice.tuning)) continue;
        const double pitch = services::Voicing::Pitch(SyntheticSpeech::Word(choice.voice, "cat", {}), 0, SIZE_MAX);
        AddWords(choice.voice, choice.tuning, pitch);
        AddPhonics(choice.voice, choice.tuning, pitch);
    }
    std::vector<std::string> phonics;
    for (const TestPhonic& phonic : kPhonics) phonics.emplace_back(phonic.phonic);
    AddSounds(listed, phonics);
}

void TestClips::MakeLessons(const std::vector<std::string>& words, const std::string& phonicsDir) {
    const std::vector<std::string> phonics = PhonicNames(phonicsDir);
    // Cut to the sound as the clips are packaged, and as an upload arrives: the recorder's trim keeps a
    // margin of the room either side.
    for (const bool padded : {false, true}) {
        const std::string voice = padded ? "narrator, recorded" : "narrator, trimmed";
        const auto clip = [&](std::vector<int16_t> pcm, const char* delivery) {
            return Clip{voice,    false,
                        delivery, ConditionGroup::Adult,
                        kRate,    padded && !pcm.empty() ? Padded(pcm, seed++) : std::move(pcm)};
        };
        for (size_t w = 0; w < words.size(); ++w)
            AddSelfAndOthers(clip(Narrated(words[w]), "word"), words, w, TrialKind::Right, TrialKind::Different);
        for (size_t p = 0; p < phonics.size(); ++p)
            AddSelfAndOthers(clip(Packaged(phonicsDir + "/" + phonics[p] + ".wav"), "phonic"), phonics, p,
                             TrialKind::Phonic, TrialKind::OtherPhonic);
    }
    AddSounds(words, phonics);
}

void TestClips::AddRecordings(const std::string& folder) {
    // Words one sound away from the short words real recordings of children's words often hold.
    static const std::map<std::string, std::string> pairs = {
        {"arm", "harm"}, {"ball", "bell"}, {"car", "jar"}, {"dog", "dig"}, {"ear", "air"},
        {"fix", "six"},  {"gas", "gap"},   {"gem", "jam"}, {"hot", "hit"}, {"hut", "hat"},
        {"jet", "get"},  {"key", "tea"},   {"me", "bee"},  {"my", "pie"},  {"no", "go"},
        {"pet", "pat"},  {"saw", "paw"},   {"say", "day"}, {"sit", "set"}, {"sky", "ski"}};
    // Sounds ("ch", "th") are left out: the recordings are scored as words.
    const auto isPhonic = [](const std::string& word) {
        return std::any_of(std::begin(kPhonics), std::end(kPhonics),
                           [&](const TestPhonic& p) { return word == p.phonic; });
    };
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".wav" && stem.find('-') != std::string::npos &&
            !isPhonic(stem.substr(stem.find('-') + 1)))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> words;
    for (const auto& file : files) words.push_back(file.stem().string().substr(file.stem().string().find('-') + 1));
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string stem = files[i].stem().string();
        std::vector<int16_t> pcm = Packaged(files[i]);
        if (pcm.empty()) continue;
        const size_t clip = AddClip({"real " + stem.substr(0, stem.find('-')), false, "recording",
                                     ConditionGroup::Recorded, kRate, Padded(pcm, seed++)});
        trials.push_back({clip, words[i], TrialKind::Right});
        if (const auto pair = pairs.find(words[i]); pair != pairs.end())
            trials.push_back({clip, pair->second, TrialKind::Pair});
        for (size_t step : kOtherSteps) {
            const std::string& other = words[(i + step) % words.size()];
            if (other != words[i]) trials.push_back({clip, other, TrialKind::Different});
        }
    }
}

void TestClips::AddSelfAndOthers(Clip clip, const std::vector<std::string>& names, size_t index, TrialKind right,
                                 TrialKind other) {
    // Leaves out the trials together with the clip, so a sound that could not be made does not
    // count as a wrong score.
    if (clip.pcm.empty()) return;
    const size_t added = AddClip(std::move(clip));
    trials.push_back({added, names[index], right});
    // The index wraps round the end of the list. A list of 1, 3, 7 or 11 names would bring a step
    // back to the clip's own name, so its length must be none of these.
    for (size_t step : kOtherSteps) trials.push_back({added, names[(index + step) % names.size()], other});
}

// Hands back an index because the vector moves its clips as it grows, which would break a pointer
// or reference.
size_t TestClips::AddClip(Clip clip) {
    clips.push_back(std::move(clip));
    return clips.size() - 1;
}

void TestClips::AddWords(const TestVoice& voice, bool tuning, double voicePitch) {
    for (size_t c = 0; c < std::size(kConditions); ++c) {
        const Condition& condition = kConditions[c];
        for (const TestWord& word : kWords) {
            const auto say = [&](const char* text) {
                return [&voice, text](bool withA, const Delivery& delivery) {
                    return SyntheticSpeech::Word(voice, (withA ? "a " : "") + std::string(text), delivery);
                };
            };
            Made made = InCondition(say(word.word), condition, voicePitch, seed);
            if (made.pcm.empty()) continue;
            const size_t clip =
                AddClip({voice.name, tuning, condition.name, condition.group, made.rate, std::move(made.pcm)});
            trials.push_back({clip, word.word, TrialKind::Right});
            trials.push_back({clip, word.pair, TrialKind::Pair});
            for (const char* other : word.different) trials.push_back({clip, other, TrialKind::Different});
            if (!CleanOrChild(c)) continue;
            made = InCondition(say(word.pair), condition, voicePitch, seed);
            if (made.pcm.empty()) continue;
            trials.push_back(
                {AddClip({voice.name, tuning, condition.name, condition.group, made.rate, std::move(made.pcm)}),
                 word.word, TrialKind::Misreading});
        }
    }
}

void TestClips::AddPhonics(const TestVoice& voice, bool tuning, double voicePitch) {
    const size_t count = std::size(kPhonics);
    for (size_t c = 0; c < std::size(kConditions); ++c)
        for (size_t p = 0; p < count && (CleanOrChild(c) || kConditions[c].make == Make::Slow); ++p) {
            // An engine that cannot hold a sound alone (espeak-ng's "n") gives a click of it: no phonic to score.
            const auto say = [&](bool, const Delivery& delivery) {
                std::vector<int16_t> pcm = SyntheticSpeech::Phones(voice, kPhonics[p].phones, delivery);
                return SoundSeconds(pcm) >= kShortestPhonicSeconds ? pcm : std::vector<int16_t>{};
            };
            Made made = InCondition(say, kConditions[c], voicePitch, seed);
            if (made.pcm.empty()) {
                ++unsaid;
                continue;
            }
            const size_t clip = AddClip(
                {voice.name, tuning, kConditions[c].name, kConditions[c].group, made.rate, std::move(made.pcm)});
            trials.push_back({clip, kPhonics[p].phonic, TrialKind::Phonic});
            for (size_t step : kOtherSteps)
                trials.push_back({clip, kPhonics[(p + step) % count].phonic, TrialKind::OtherPhonic});
        }
}

// Silence, noise of each colour at several levels, and the room's other sounds, scored against every word
// and phonic.
void TestClips::AddSounds(const std::vector<std::string>& words, const std::vector<std::string>& phonics) {
    std::vector<std::pair<std::string, std::vector<int16_t>>> sounds = {
        {"digital silence", std::vector<int16_t>(2 * kRate, 0)}, {"room floor", Padded({}, seed++)}};
    for (const NoiseColour colour : {NoiseColour::White, NoiseColour::Pink, NoiseColour::Brown})
        for (const double rms : {0.003, 0.02, 0.1, 0.3})
            sounds.emplace_back(std::string(ColouredNoise::Name(colour)),
                                ColouredNoise::Make(colour, 1.5, rms, seed++));
    for (const double rms : {0.02, 0.05}) sounds.emplace_back("hum and fan", RoomSounds::Hum(1.5, rms, seed++));
    for (const double rms : {0.01, 0.03})
        sounds.emplace_back("breath", Padded(RoomSounds::Breath(rms, seed), seed + 1)), seed += 2;
    for (const double rms : {0.05, 0.15})
        sounds.emplace_back("cough", Padded(RoomSounds::Cough(rms, seed), seed + 1)), seed += 2;
    for (const double rms : {0.05, 0.2}) sounds.emplace_back("knocks", Padded(RoomSounds::Knocks(rms), seed++));
    sounds.emplace_back("cough, breath",
                        Padded(Joined(RoomSounds::Cough(0.1, seed), RoomSounds::Breath(0.02, seed + 1)), seed + 2));
    seed += 3;
    for (size_t talkers : {1, 2, 3}) sounds.emplace_back("babble", Padded(Babble(talkers), seed++));
    for (auto& [name, pcm] : sounds) {
        const size_t clip = AddClip({"sounds", false, name, ConditionGroup::Sound, kRate, std::move(pcm)});
        for (const std::string& word : words) trials.push_back({clip, word, TrialKind::Noise});
        for (const std::string& phonic : phonics) trials.push_back({clip, phonic, TrialKind::PhonicNoise});
    }
}

}  // namespace zibbo::tools
