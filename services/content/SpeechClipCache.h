#pragma once

#include <optional>
#include <string>

namespace zibbo::services {

class ServiceDb;

// Synthesised MP3 clips kept in the services' database by (text, voice), so a word is synthesised once.
class SpeechClipCache {
  public:
    explicit SpeechClipCache(ServiceDb& db);

    std::optional<std::string> Find(const std::string& text, const std::string& voice);
    // A clip that cannot be stored is only logged: the answer does not depend on the cache.
    void Store(const std::string& text, const std::string& voice, const std::string& mp3);

  private:
    ServiceDb& db;
};

}  // namespace zibbo::services
