#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "assessment/KYTypes.h"
#include "host/audio/AudioClip.h"
#include "host/core/SingleInstance.h"
#include "host/core/Log.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {

// The assessment client's recordings on disk: trims and saves clips as WAV files in a folder per
// child under the persistent data directory, loads them back and deletes them.
class KYFileManager : public host::SingleInstance<KYFileManager> {
  public:
    static constexpr const char* InstanceObjectName = "_KYFileManager";
    static inline const std::string prefix{host::Paths::FileScheme};

    static inline StringDelegate OnFileSaved;
    static inline StringDelegate OnFileLoadFailed;
    static inline AudioDelegate OnFileLoadSuccess;
    // Raised instead of OnFileSaved when the file could not be written, with the reason.
    static inline StringDelegate OnFileSaveFailed;

    // Answers in a later frame through OnFileSaved (or OnFileSaveFailed): the trim and the write
    // are the DurableWriter's, in order with the other durable writes, so the frame never waits.
    static void SaveFile(const std::shared_ptr<host::AudioClip>& clip, const std::string& relativePath,
                         const std::string& fileName, bool trimSilence, int startingSample, float duration);
    // Answers in a later frame through OnFileLoadSuccess or OnFileLoadFailed.
    static void LoadFile(const std::string& relativePath, const std::string& fileName);
    // The deletion follows every durable write asked for before it (a queue or profile commit that
    // stops naming the file), so a kill in between never leaves a name without its file.
    static void DeleteFile(const std::string& path);
    // Removes what a kill of an earlier run can leave in the data folder: temporary files of an
    // interrupted write, and upload copies saved but never queued (not in `queued`). The lesson names an upload copy after
    // its item followed by the seconds since start, in the child's folder; the gallery copy, which
    // the profile keeps, carries the item name alone.
    static void RemoveLeftovers(const std::set<std::filesystem::path>& queued);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    host::Routine _LoadFile(std::string path);
    static void Answer(const std::string& name, const std::string& error, bool hadClip, bool written);
    static void Write(const std::string& line, host::LogLevel level = host::LogLevel::Info);
};

}  // namespace KrelbyLabs
