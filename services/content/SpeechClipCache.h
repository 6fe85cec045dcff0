#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "host/core/LruCache.h"

namespace zibbo::services {

class ServiceDb;

// Synthesised clips by (text, voice), so a word is synthesised once: the MP3 in the services'
// database, and the finished answers of the clips asked for last in memory, so a word asked for
// again costs neither a query nor the writing of its answer. Safe to use from the worker threads.
class SpeechClipCache {
  public:
    using Answer = std::shared_ptr<const std::string>;

    explicit SpeechClipCache(ServiceDb& db);

    // The endpoint's answer for a cached clip; null when the clip is not cached.
    Answer Find(const std::string& text, const std::string& voice);
    // Keeps the clip and gives its answer. A clip that cannot be stored is only logged: the answer
    // does not depend on the database.
    Answer Store(const std::string& text, const std::string& voice, const std::string& mp3);

  private:
    using Key = std::pair<std::string, std::string>;

    Answer Remember(Key key, const std::string& mp3);

    // A word's answer is about 15 KB.
    static constexpr size_t maxAnswers = 1024;
    static constexpr size_t maxAnswerBytes = 16 * 1024 * 1024;

    ServiceDb& db;
    std::mutex mutex;
    host::LruCache<Key, Answer> answers{maxAnswers, maxAnswerBytes};
};

}  // namespace zibbo::services
