// zibbo-voices: makes the packaged speech clips from our own tables at build time.
//
//   zibbo-voices lines  TABLE FOLDER [--speed FACTOR --sox PROGRAM]   name, text
//   zibbo-voices phones TABLE FOLDER                                  name, phones, duration stretch
//   zibbo-voices words  TABLE RESOURCES                               text, speech text, labels, picture
//
// Each clip is FOLDER/<name>.wav; a folder is emptied first, so a clip dropped from its table goes too.
// words writes Audio/Words/<text>.wav and the word list Content/DefaultWords.json under RESOURCES.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClipTable.h"
#include "SoxEffect.h"
#include "WavFile.h"
#include "speech/Narrator.h"

namespace {

namespace fs = std::filesystem;
using zibbo::services::FliteVoice;
using zibbo::services::Narrator;
using zibbo::services::Prosody;
using zibbo::services::Speech;
using zibbo::services::SpeechShaping;
using zibbo::voices::ClipTable;
using zibbo::voices::SoxEffect;

// Sentences are spoken one by one with this pause between them; commas keep the voice's own.
constexpr float sentencePauseSeconds = 0.3f;
// A lone speech sound carries less energy than a word, so it is levelled a little lower to sound as loud.
constexpr zibbo::services::Loudness phonicLoudness{-20.0f, -1.0f};

FliteVoice& Voice() {
    static FliteVoice* voice = FliteVoice::Named(Narrator::voice);
    if (!voice) throw std::runtime_error("flite has no voice " + std::string(Narrator::voice));
    return *voice;
}

// A line's sentences, each ending at its ".", "!" or "?".
std::vector<std::string> Sentences(const std::string& text) {
    static const std::regex sentence(R"([^.!?]+[.!?]*)");
    std::vector<std::string> sentences;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sentence); it != std::sregex_iterator(); ++it) {
        sentences.push_back(it->str());
    }
    return sentences;
}

// The speech with its silence cut; `what` names it when there is nothing to keep.
Speech Trimmed(const std::optional<Speech>& speech, const std::string& what) {
    if (!speech) throw std::runtime_error("flite could not speak " + what);
    Speech trimmed{SpeechShaping::Trim(speech->samples, speech->sampleRate), speech->sampleRate};
    if (trimmed.samples.empty()) throw std::runtime_error(what + " came out silent");
    return trimmed;
}

Speech SayLine(const std::string& text) {
    std::vector<std::vector<float>> phrases;
    int sampleRate = 0;
    for (const auto& sentence : Sentences(text)) {
        auto speech = Trimmed(Voice().Say(sentence, Narrator::prosody), "\"" + sentence + "\"");
        sampleRate = speech.sampleRate;
        phrases.push_back(std::move(speech.samples));
    }
    return {SpeechShaping::Join(phrases, sampleRate, sentencePauseSeconds), sampleRate};
}

void Save(const fs::path& file, Speech speech, const zibbo::services::Loudness& loudness) {
    SpeechShaping::Normalise(speech.samples, speech.sampleRate, loudness);
    zibbo::voices::WriteWav(file, speech);
}

fs::path FreshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void MakeLines(const ClipTable& table, const fs::path& folder, const std::optional<SoxEffect>& effect) {
    FreshFolder(folder);
    for (const auto& row : table.rows) {
        Speech speech = SayLine(row[1]);
        if (effect) speech = Trimmed(effect->Apply(speech), "\"" + row[1] + "\" after sox");
        Save(folder / (row[0] + ".wav"), speech, Narrator::loudness);
    }
}

void MakePhones(const ClipTable& table, const fs::path& folder) {
    FreshFolder(folder);
    for (const auto& row : table.rows) {
        const Prosody prosody{std::stof(row[2]), Narrator::prosody.pitchHz};
        const auto speech = Trimmed(Voice().SayPhones(row[1], prosody), "the phones \"" + row[1] + "\"");
        Save(folder / (row[0] + ".wav"), speech, phonicLoudness);
    }
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The shape of the word-content answer, with the packaged picture and clip of each word.
void MakeWords(const ClipTable& table, const fs::path& resources) {
    const fs::path clips = FreshFolder(resources / "Audio" / "Words");
    auto categories = nlohmann::json::array();
    for (const auto& row : table.rows) {
        const std::string& text = row[0];
        Save(clips / (text + ".wav"), SayLine(row[1]), Narrator::loudness);
        categories.push_back({{"text", text},
                              {"tts", row[1]},
                              {"imageURL", "Pictures/Words/" + text + ".png"},
                              {"audio", "Audio/Words/" + text},
                              {"metadata", {{"phonics", Words(row[2])}}}});
    }
    fs::create_directories(resources / "Content");
    std::ofstream out(resources / "Content" / "DefaultWords.json");
    out << nlohmann::json{{"categories", categories}}.dump(1) << '\n';
    if (!out) throw std::runtime_error("Content/DefaultWords.json cannot be written");
}

std::optional<SoxEffect> ReadSpeed(const std::vector<std::string>& options) {
    std::string sox = "sox";
    std::optional<std::string> speed;
    for (size_t i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == "--sox")
            sox = options[i + 1];
        else if (options[i] == "--speed")
            speed = options[i + 1];
        else
            throw std::runtime_error("unknown option " + options[i]);
    }
    if (options.size() % 2 != 0) throw std::runtime_error("option " + options.back() + " needs a value");
    if (!speed) return std::nullopt;
    return SoxEffect(sox, {"speed", *speed});
}

void Run(const std::vector<std::string>& args) {
    if (args.size() < 3) throw std::runtime_error("usage: zibbo-voices lines|phones|words TABLE FOLDER [options]");
    const std::string& command = args[0];
    const std::vector<std::string> options(args.begin() + 3, args.end());
    if (command == "lines") {
        MakeLines(ClipTable::Read(args[1], 2), args[2], ReadSpeed(options));
    } else if (command == "phones" && options.empty()) {
        MakePhones(ClipTable::Read(args[1], 3), args[2]);
    } else if (command == "words" && options.empty()) {
        MakeWords(ClipTable::Read(args[1], 4), args[2]);
    } else {
        throw std::runtime_error("unknown command " + command);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Run(std::vector<std::string>(argv + 1, argv + argc));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zibbo-voices: " << error.what() << '\n';
        return 1;
    }
}
