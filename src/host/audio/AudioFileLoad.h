#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "host/audio/AudioClip.h"

namespace host {

// Reads and decodes a WAV file on a worker thread; a routine waits for it with `co_await *load`.
// The answer is either a read error (the platform's text), a decode error, or a clip.
class AudioFileLoad {
  public:
    static std::shared_ptr<AudioFileLoad> Start(const std::filesystem::path& file);

    bool IsDone() const;
    const std::string& ReadError() const { return Result().readError; }
    const std::string& DecodeError() const { return Result().decodeError; }
    const std::shared_ptr<AudioClip>& Clip() const { return Result().clip; }

  private:
    struct Outcome {
        std::string readError;
        std::string decodeError;
        std::shared_ptr<AudioClip> clip;
    };
    static Outcome Run(const std::filesystem::path& file);
    const Outcome& Result() const;

    mutable std::future<Outcome> pending;
    mutable Outcome outcome;
    mutable bool ready = false;
};

}  // namespace host
