#include "content/SpeechClipCache.h"

#include <stdexcept>

#include "common/ServiceDb.h"
#include "host/core/Log.h"

namespace zibbo::services {

SpeechClipCache::SpeechClipCache(ServiceDb& db) : db(db) {
    db.Exec(
        "CREATE TABLE IF NOT EXISTS speech_clips (text TEXT NOT NULL, voice TEXT NOT NULL, mp3 BLOB NOT NULL, "
        "PRIMARY KEY (text, voice))");
}

std::optional<std::string> SpeechClipCache::Find(const std::string& text, const std::string& voice) {
    try {
        auto rows = db.Query("SELECT mp3 FROM speech_clips WHERE text = ? AND voice = ?", {text, voice});
        if (rows.empty()) return std::nullopt;
        return ServiceDb::Text(rows.front().front());
    } catch (const std::runtime_error& error) {
        host::Log::Warning(std::string("Content service: speech cache lookup failed: ") + error.what());
        return std::nullopt;
    }
}

void SpeechClipCache::Store(const std::string& text, const std::string& voice, const std::string& mp3) {
    try {
        db.Query("INSERT OR REPLACE INTO speech_clips (text, voice, mp3) VALUES (?, ?, ?)", {text, voice, mp3});
    } catch (const std::runtime_error& error) {
        host::Log::Warning(std::string("Content service: speech cache store failed: ") + error.what());
    }
}

}  // namespace zibbo::services
