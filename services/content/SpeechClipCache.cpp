/*
 * Serves finished speech answers from two layers, a memory cache in front of a database table of
 * MP3 clips. Find tries memory and then the table, Store writes the table, and a clip from either
 * passes through Remember, which builds its answer and keeps it in memory. The mutex guards the
 * memory cache alone and is not held during a query or while an answer is built.
 */
#include "content/SpeechClipCache.h"

#include <stdexcept>

#include "common/ServiceDb.h"
#include "content/SpeechAnswerWriter.h"
#include "host/core/Log.h"

namespace zibbo::services {

SpeechClipCache::SpeechClipCache(ServiceDb& db) : db(db) {
    db.Exec(
        "CREATE TABLE IF NOT EXISTS speech_clips (text TEXT NOT NULL, voice TEXT NOT NULL, mp3 BLOB NOT NULL, "
        "PRIMARY KEY (text, voice))");
}

SpeechClipCache::Answer SpeechClipCache::Find(const std::string& text, const std::string& voice) {
    Key key{text, voice};
    {
        std::lock_guard lock(mutex);
        // The shared pointer is copied out under the lock, so the caller's answer survives a later
        // eviction.
        if (const Answer* kept = answers.Find(key)) return *kept;
    }
    try {
        auto rows = db.Query("SELECT mp3 FROM speech_clips WHERE text = ? AND voice = ?", {text, voice});
        if (rows.empty()) return nullptr;
        return Remember(std::move(key), ServiceDb::Text(rows.front().front()));
    } catch (const std::runtime_error& error) {
        host::Log::Warning(std::string("Content service: speech cache lookup failed: ") + error.what());
        return nullptr;
    }
}

SpeechClipCache::Answer SpeechClipCache::Store(const std::string& text, const std::string& voice,
                                               const std::string& mp3) {
    try {
        // The primary key is (text, voice), so storing a clip again replaces the old row instead
        // of failing.
        db.Query("INSERT OR REPLACE INTO speech_clips (text, voice, mp3) VALUES (?, ?, ?)", {text, voice, mp3});
    } catch (const std::runtime_error& error) {
        host::Log::Warning(std::string("Content service: speech cache store failed: ") + error.what());
    }
    return Remember({text, voice}, mp3);
}

SpeechClipCache::Answer SpeechClipCache::Remember(Key key, const std::string& mp3) {
    auto answer = std::make_shared<const std::string>(WriteSpeechAnswer(mp3));
    std::lock_guard lock(mutex);
    answers.Put(key, answer, answer->size());
    return answer;
}

}  // namespace zibbo::services
