#pragma once

#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <string>

#include "content/SpeechClipCache.h"
#include "content/SpeechSynthesiser.h"
#include "content/WordLibrary.h"

namespace zibbo::services {

class ServiceDb;
struct ServiceSettings;

// The answers of the content endpoints: word lists for the phonics lessons, category content, word
// pictures and synthesised speech. Handlers run on the server's worker threads.
class ContentService {
  public:
    static constexpr int defaultCount = 30;
    static constexpr int maxCount = 1000;
    static constexpr size_t maxSpeechText = 500;

    ContentService(ServiceDb& db, const ServiceSettings& settings);

    // The path of the word-content address of the build ("/words/content" unless configured otherwise).
    const std::string& WordContentPath() const { return wordContentPath; }
    const WordLibrary& Library() const { return library; }

    void WordContent(const httplib::Request& request, httplib::Response& response);
    void CategoryContent(const httplib::Request& request, httplib::Response& response);
    void Speech(const httplib::Request& request, httplib::Response& response);
    void Picture(const httplib::Request& request, httplib::Response& response) const;

  private:
    // Reads "?count="; fills a 400 answer and gives false when it is not a count we serve.
    static bool ReadCount(const httplib::Request& request, httplib::Response& response, int& count);
    std::vector<const ContentWord*> Choose(int count);
    // Answers the MP3 bytes for (text, voice), from the cache or freshly synthesised.
    void SendSpeech(const std::string& text, const SynthesisVoice& voice, httplib::Response& response);

    const ServiceSettings& settings;
    std::filesystem::path picturesDir;
    std::string wordContentPath;
    WordLibrary library;
    SpeechClipCache cache;
    std::mutex engineMutex;
    std::mt19937_64 engine{std::random_device{}()};
};

}  // namespace zibbo::services
