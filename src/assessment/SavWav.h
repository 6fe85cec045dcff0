#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"

namespace KrelbyLabs {

// The recordings' WAV writer and silence trimmer. Files are 16-bit little-endian PCM behind the
// fixed 44-byte header; a file is built in memory and then replaces its name atomically, so a
// crash never leaves half a recording under the final name.
class SavWav {
  public:
    static constexpr int HEADER_SIZE = 44;
    // Samples kept before the first and after the last loud sample.
    static constexpr size_t TrimMargin = 10000;

    // Writes `clip` to `filename` (".wav" added when missing; a relative name lies under the
    // persistent data directory and may not climb out of it). False when it cannot be written.
    static bool Save(const std::string& filename, const host::AudioClip& clip);
    // Save in two halves, for a write on another thread: where `filename` is written (empty, and
    // logged, when it may not be), then the file written there, its folder made first; false with
    // the reason in `error` when it cannot be. Write logs nothing, so any thread may call it.
    static std::filesystem::path Target(const std::string& filename);
    static bool Write(const std::filesystem::path& target, const host::AudioClip& clip, std::string& error);

    static std::shared_ptr<host::AudioClip> TrimSilence(const std::vector<float>& samples, float min, int channels,
                                                        int hz, int startPoint);
    static std::shared_ptr<host::AudioClip> TrimSilence(const host::AudioClip& clip, float min, int startPoint);

    // The file image: HEADER_SIZE zero bytes, then the samples, then the header over the zeros.
    static std::string CreateEmpty();
    static void ConvertAndWrite(std::string& file, const host::AudioClip& clip);
    static void WriteHeader(std::string& file, const host::AudioClip& clip);
};

}  // namespace KrelbyLabs
