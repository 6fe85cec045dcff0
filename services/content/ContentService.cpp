/*
 * Answers requests for word lists, speech and pictures. The word handlers check the credential,
 * read the count, draw words through Choose and write them as JSON. Speech validates its
 * parameters and leaves the rest to SendSpeech, which synthesises and encodes only what the cache
 * lacks. Handlers may run at once; of the state held here, the random engine has its own mutex.
 */
#include "content/ContentService.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "common/JsonAnswer.h"
#include "common/ServiceContext.h"
#include "common/ServiceUrl.h"
#include "content/Mp3Encoder.h"
#include "content/SpeechSynthesiser.h"
#include "host/core/Log.h"
#include "speech/SpeechShaping.h"

namespace zibbo::services {
namespace {

constexpr const char* defaultWordContentPath = "/words/content";

// Expects baseUrl to end in a slash and must match the "/pictures/" route, whose handler adds
// ".png" to the same name.
std::string PictureUrl(const std::string& baseUrl, const ContentWord& word) {
    return baseUrl + "pictures/" + word.picture + ".png";
}

// Labels "sh" and "ip" give "sh ip"; an empty list gives an empty string.
std::string JoinLabels(const std::vector<std::string>& labels) {
    std::string joined;
    for (const auto& label : labels) joined += (joined.empty() ? "" : " ") + label;
    return joined;
}

}  // namespace

// Members are initialised in the order the class declares them, so picturesDir must stay declared
// ahead of library, which is loaded with it.
ContentService::ContentService(ServiceDb& db, const ServiceSettings& settings)
    : settings(settings),
      picturesDir(std::filesystem::path(settings.resourceDir) / "pictures"),
      wordContentPath(SettingPath(settings.resourceDir, "wordContentUrl", defaultWordContentPath)),
      library(WordLibrary::Load(std::filesystem::path(settings.resourceDir) / "words.tsv", picturesDir)),
      cache(db) {
    host::Log::Info("Content service: " + std::to_string(library.Words().size()) + " words at " + wordContentPath);
}

bool ContentService::ReadCount(const httplib::Request& request, httplib::Response& response, int& count) {
    count = defaultCount;
    if (!request.has_param("count")) return true;
    auto text = request.get_param_value("count");
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text must be a number within range: "12x" stops early, an empty value or "+5" does
    // not parse, an overflowing one sets error, and 1001 exceeds maxCount. All of them get a 400.
    if (error != std::errc() || end != text.data() + text.size() || count < 0 || count > maxCount) {
        SendError(response, 400, "count must be a whole number from 0 to " + std::to_string(maxCount));
        return false;
    }
    return true;
}

std::vector<const ContentWord*> ContentService::Choose(int count) {
    // Drawing changes the engine's state, so worker threads take turns; building the answer
    // happens outside the lock.
    std::lock_guard lock(engineMutex);
    return library.Choose(count, engine);
}

void ContentService::WordContent(const httplib::Request& request, httplib::Response& response) {
    int count = 0;
    // The credential comes first, so a caller without it gets 401 whatever its count. Each check
    // has filled in its own answer when it gives false.
    if (!CheckMakerCredential(request, response, settings) || !ReadCount(request, response, count)) return;
    auto baseUrl = ClientBaseUrl(request);
    auto categories = nlohmann::json::array();
    for (const auto* word : Choose(count)) {
        categories.push_back({{"text", word->text},
                              {"tts", word->tts},
                              {"imageURL", PictureUrl(baseUrl, *word)},
                              {"metadata", {{"phonics", word->labels}}}});
    }
    SendJson(response, 200, {{"categories", categories}});
}

void ContentService::CategoryContent(const httplib::Request& request, httplib::Response& response) {
    int count = 0;
    if (!CheckMakerCredential(request, response, settings) || !ReadCount(request, response, count)) return;
    if (request.matches[1] != settings.appId) {
        SendError(response, 404, "No content for this application");
        return;
    }
    auto baseUrl = ClientBaseUrl(request);
    auto categories = nlohmann::json::array();
    for (const auto* word : Choose(count)) {
        // Differs from WordContent in two members: "imageUrl" is spelt otherwise, and "metadata"
        // is one string of labels instead of an object. Merging the two handlers would change an
        // answer's format.
        categories.push_back({{"text", word->text},
                              {"tts", word->tts},
                              {"imageUrl", PictureUrl(baseUrl, *word)},
                              {"metadata", JoinLabels(word->labels)}});
    }
    SendJson(response, 200, {{"categories", categories}});
}

void ContentService::Speech(const httplib::Request& request, httplib::Response& response) {
    if (!CheckMakerCredential(request, response, settings)) return;
    auto text = request.get_param_value("text");
    auto voice = SpeechSynthesiser::VoiceFor(request.get_param_value("voice"));
    // The limit counts bytes, so accented letters in UTF-8 use up more than one each.
    if (text.empty() || text.size() > maxSpeechText) {
        SendError(response, 400, "text must have 1 to " + std::to_string(maxSpeechText) + " bytes");
        return;
    }
    if (!voice) {
        SendError(response, 400, "Unknown voice");
        return;
    }
    SendSpeech(text, *voice, response);
}

// The early returns come before Store, so a failed synthesis or encoding is not cached and the
// next request tries again. Engine and encoder failures answer 500, while text that yields no
// samples answers 422.
void ContentService::SendSpeech(const std::string& text, const SynthesisVoice& voice, httplib::Response& response) {
    const auto cacheKey = voice.CacheKey();
    auto answer = cache.Find(text, cacheKey);
    if (!answer) {
        auto speech = SpeechSynthesiser::Speak(text, voice);
        if (!speech) {
            SendError(response, 500, "Speech synthesis failed");
            return;
        }
        if (speech->samples.empty()) {
            SendError(response, 422, "Nothing could be synthesised for this text");
            return;
        }
        auto mp3 = Mp3Encoder::Encode(SpeechShaping::ToPcm16(speech->samples), speech->sampleRate);
        if (mp3.empty()) {
            SendError(response, 500, "MP3 encoding failed");
            return;
        }
        // Store returns the JSON text to send, so a fresh clip and a cached one leave through the
        // same line.
        answer = cache.Store(text, cacheKey, mp3);
    }
    SendJsonText(response, 200, *answer);
}

// Relies on the route's capture group for the name; a name without a file gets SendPng's 404.
void ContentService::Picture(const httplib::Request& request, httplib::Response& response) const {
    SendPng(response, picturesDir / (request.matches[1].str() + ".png"));
}

}  // namespace zibbo::services
