/*
 * Fills two lists: clips of 16 kHz sound, and trials that each pair a clip's index with a name to
 * score it against and the kind of result to expect. Make builds them from the test voices,
 * MakeLessons from the narrator and the packaged phonics, and both end with silence and noise.
 * Sounds that cannot be made come back empty and are left out with their trials, so the lists
 * depend on which voices are there. One running seed feeds all the noise, so changing the order of
 * the steps, or skipping a clip, changes the noise in the clips after it.
 */
#include "TestClips.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ColouredNoise.h"
#include "content/SpeechSynthesiser.h"
#include "scorer/PronunciationScorer.h"
#include "scorer/Resampler.h"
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

// The colour and the ratio count only when `noisy` is set.
struct Variant {
    const char* name;
    Delivery delivery;
    bool noisy = false;
    NoiseColour colour = NoiseColour::White;
    double snrDb = 0;
};

// The two numbers are `slower` and `shift`. The names of the noisy rows do not tell all: "white 25
// dB" is also raised by 1.2, and "brown 15 dB" is also slowed by 1.3.
constexpr Variant kVariants[] = {
    {"plain", {1.0, 1.0}},
    {"slow", {1.3, 1.0}},
    {"fast", {0.8, 1.0}},
    {"child", {1.0, 1.2}},
    {"slow child", {1.15, 1.25}},
    {"pink 20 dB", {1.0, 1.0}, true, NoiseColour::Pink, 20},
    {"white 25 dB", {1.0, 1.2}, true, NoiseColour::White, 25},
    {"brown 15 dB", {1.3, 1.0}, true, NoiseColour::Brown, 15},
};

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

// A clip carries no rate of its own, so everything must be brought to 16 kHz before it is stored.
std::vector<int16_t> To16k(const std::vector<int16_t>& pcm, int rate) { return services::Resampler::Convert(pcm, rate, kRate); }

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

// Reads the file through the parser for uploaded recordings; a file it does not accept gives an
// empty clip.
std::vector<int16_t> Packaged(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const services::WavUpload wav = services::ParseWavUpload(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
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

// With every voice present this makes 11 times 200 clips (20 words in 8 variants and 20 phonics at
// 2 paces) and 26 of silence and noise, 2226 in all. The lists are not cleared first, so a second
// call would add to them.
void TestClips::Make() {
    for (const VoiceChoice& choice : kVoices) {
        AddWords(choice.voice, choice.tuning);
        AddPhonics(choice.voice, choice.tuning);
    }
    // The noise is scored against the main words only, not their pairs.
    std::vector<std::string> words, phonics;
    for (const TestWord& word : kWords) words.emplace_back(word.word);
    for (const TestPhonic& phonic : kPhonics) phonics.emplace_back(phonic.phonic);
    AddNoise(words, phonics);
}

// Goes through all words and phonics twice, first bare and then padded, so the two forms can be
// compared under separate voice names.
void TestClips::MakeLessons(const std::vector<std::string>& words, const std::string& phonicsDir) {
    const std::vector<std::string> phonics = PhonicNames(phonicsDir);
    // Cut to the sound as the clips are packaged, and as an upload arrives: the recorder's trim keeps a
    // margin of the room either side.
    for (const bool padded : {false, true}) {
        const std::string voice = padded ? "narrator, recorded" : "narrator, trimmed";
        const auto clip = [&](std::vector<int16_t> pcm, const char* delivery) {
            // Empty sound must stay empty here: padding it would give a clip of bare room floor
            // that passes the check in AddSelfAndOthers and is scored as speech.
            return Clip{voice, false, delivery, padded && !pcm.empty() ? Padded(pcm, seed++) : std::move(pcm)};
        };
        for (size_t w = 0; w < words.size(); ++w)
            AddSelfAndOthers(clip(Narrated(words[w]), "word"), words, w, TrialKind::Right, TrialKind::Different);
        for (size_t p = 0; p < phonics.size(); ++p)
            AddSelfAndOthers(clip(Packaged(phonicsDir + "/" + phonics[p] + ".wav"), "phonic"), phonics, p,
                             TrialKind::Phonic, TrialKind::OtherPhonic);
    }
    AddNoise(words, phonics);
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

// Up to 160 clips for a voice, each variant going through all the words.
void TestClips::AddWords(const TestVoice& voice, bool tuning) {
    for (const Variant& variant : kVariants)
        for (const TestWord& word : kWords) {
            const std::vector<int16_t> speech = SyntheticSpeech::Word(voice, word.word, variant.delivery);
            // Checked before padding and before a seed is taken.
            if (speech.empty()) continue;
            std::vector<int16_t> pcm = Padded(speech, seed++);
            // Mixed in after padding, so the noise is heard in the pads too. It takes a second
            // seed, apart from the one for the room floor.
            if (variant.noisy) pcm = ColouredNoise::Mixed(pcm, variant.colour, variant.snrDb, seed++);
            const size_t clip = AddClip({voice.name, tuning, variant.name, std::move(pcm)});
            trials.push_back({clip, word.word, TrialKind::Right});
            trials.push_back({clip, word.pair, TrialKind::Pair});
            for (const char* other : word.different) trials.push_back({clip, other, TrialKind::Different});
        }
}

void TestClips::AddPhonics(const TestVoice& voice, bool tuning) {
    const size_t count = std::size(kPhonics);
    // Normal pace, and durations stretched by half; the shift stays at 1, so phonics have no
    // raised version.
    for (const double slower : {1.0, 1.5})
        for (size_t p = 0; p < count; ++p) {
            const std::vector<int16_t> speech = SyntheticSpeech::Phones(voice, kPhonics[p].phones, {slower, 1.0});
            if (speech.empty()) continue;
            const size_t clip =
                AddClip({voice.name, tuning, slower > 1 ? "slow phonic" : "phonic", Padded(speech, seed++)});
            trials.push_back({clip, kPhonics[p].phonic, TrialKind::Phonic});
            // For "g", the last of the 20 at index 19, the steps 3, 7 and 11 wrap to 2, 6 and 10:
            // "t", "m" and "ch".
            for (size_t step : kOtherSteps)
                trials.push_back({clip, kPhonics[(p + step) % count].phonic, TrialKind::OtherPhonic});
        }
}

// Silence and noise at several levels, scored against every word and phonic.
void TestClips::AddNoise(const std::vector<std::string>& words, const std::vector<std::string>& phonics) {
    // The first is two seconds of exact zeros, the second 0.6 seconds of the quiet pink floor
    // alone.
    std::vector<std::pair<std::string, std::vector<int16_t>>> sounds = {
        {"digital silence", std::vector<int16_t>(2 * kRate, 0)}, {"room floor", Padded({}, seed++)}};
    // Three colours, four levels and two lengths give 24 clips. Only the colour goes into the
    // name, so clips of one colour share it whatever their level and length.
    for (const NoiseColour colour : {NoiseColour::White, NoiseColour::Pink, NoiseColour::Brown})
        for (const double rms : {0.003, 0.02, 0.1, 0.3})
            for (const double seconds : {1.0, 2.0})
                sounds.emplace_back(std::string(ColouredNoise::Name(colour)),
                                    ColouredNoise::Make(colour, seconds, rms, seed++));
    for (auto& [name, pcm] : sounds) {
        // The samples are moved out of the list, which is why the loop takes its entries by plain
        // reference.
        const size_t clip = AddClip({"noise", false, name, std::move(pcm)});
        for (const std::string& word : words) trials.push_back({clip, word, TrialKind::Noise});
        for (const std::string& phonic : phonics) trials.push_back({clip, phonic, TrialKind::PhonicNoise});
    }
}

}  // namespace zibbo::tools
