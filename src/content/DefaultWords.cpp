/*
 * Turns the packaged JSON list into words with their picture and clip already attached. Entries
 * reads the list and LoadWord builds one word, so a caller can spread the loading over frames,
 * while Load does it all in one go.
 */
#include "content/DefaultWords.h"

#include <nlohmann/json.hpp>

#include "content/PackagedMedia.h"
#include "host/core/Log.h"
#include "host/util/Json.h"
#include "host/util/PackagedResources.h"

namespace {

const std::string logPrefix = "Content manager: packaged default words: ";

}  // namespace

nlohmann::json DefaultWords::Entries(const std::string& resource) {
    auto text = host::PackagedResources::LoadText(resource);
    if (!text) {
        host::Log::Warning(logPrefix + resource + " is not packaged; no default words");
        return nlohmann::json::array();
    }
    auto json = host::Json::Parse(*text);
    const auto* categories = Word::ContentElements(json);
    if (!categories) {
        host::Log::Warning(logPrefix + resource + " is not a word list; no default words");
        return nlohmann::json::array();
    }
    // Returned as a copy, since the parsed `json` ends with this call.
    return *categories;
}

std::vector<WordPtr> DefaultWords::Load(const std::string& resource) {
    std::vector<WordPtr> words;
    for (const auto& entry : Entries(resource)) {
        if (auto word = LoadWord(entry)) words.push_back(std::move(word));
    }
    return words;
}

WordPtr DefaultWords::LoadWord(const nlohmann::json& entry) {
    if (!entry.is_object()) return nullptr;
    auto word = Word::FromContent(entry);
    // The picture is required and the clip is not: without a picture the word is dropped before
    // its audio is looked up.
    word->illustration = PackagedMedia::Picture(word->imageURL);
    if (!word->illustration) {
        host::Log::Warning(logPrefix + "no picture \"" + word->imageURL + "\" for \"" + word->Text() + "\"; left out");
        return nullptr;
    }
    auto audio = entry.find("audio");
    // The type is checked first because get<std::string> throws on any other JSON type.
    if (audio != entry.end() && audio->is_string()) word->audio = PackagedMedia::Clip(audio->get<std::string>());
    if (!word->audio) host::Log::Warning(logPrefix + "no clip for \"" + word->Text() + "\"");
    return word;
}
