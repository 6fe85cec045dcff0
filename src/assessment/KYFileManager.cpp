#include "assessment/KYFileManager.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "assessment/GeneralFormat.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "assessment/SavWav.h"
#include "host/audio/AudioFileLoad.h"
#include "host/core/Utf8.h"
#include "host/core/HostObject.h"
#include "host/util/DurableWriter.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {

namespace {

// One folder level below the data directory: a child's name never becomes a path of its own.
std::string FolderPart(const std::string& relativePath) {
    return relativePath.empty() ? "" : host::Paths::SafeComponent(relativePath) + "/";
}

// Set as the program starts: a file written since then is this run's own, never a leftover of an
// interrupted earlier run (a clip may be saved before the communications manager exists).
const std::filesystem::file_time_type runStart = std::filesystem::file_time_type::clock::now();

// ".cat.wav.tmp-Ab12Cd": Paths::WriteFileAtomic's temporary name for "cat.wav".
bool IsInterruptedWrite(const std::string& name) {
    static constexpr std::string_view marker = ".wav.tmp-";
    const std::string lower = host::AsciiLower(name);
    const auto at = lower.rfind(marker);
    // For ".cat.wav.tmp-ab12cd" the marker starts at 4 and is 9 long, so with the 6 random
    // characters the length must be exactly 19.
    return lower.starts_with('.') && at != std::string::npos && lower.size() == at + marker.size() + 6;
}

// "cat12.wav": a name, then decimal digits.
bool IsUploadCopyName(const std::string& name) {
    const std::string lower = host::AsciiLower(name);
    if (!lower.ends_with(".wav")) return false;
    const std::string stem = lower.substr(0, lower.size() - 4);
    // In "cat12" the last non-digit is at 2, and 3 is less than 5, so digits follow a name. "cat"
    // has none after it, and "12" has no name at all; both are rejected.
    const auto digits = stem.find_last_not_of("0123456789");
    return digits != std::string::npos && digits + 1 < stem.size();
}

}  // namespace

void KYFileManager::OnCreate() { RegisterInstance(); }

void KYFileManager::OnDestroy() { UnregisterInstance(); }

void KYFileManager::Write(const std::string& line, host::LogLevel level) {
    KrelbyManager::Write(DebugFlag::FileManager, line, level);
}

namespace {

// The clip as it is written: trimmed of its silence when asked, from `startingSample` and for
// `duration` seconds (0: to its end).
std::shared_ptr<host::AudioClip> ToWrite(const std::shared_ptr<host::AudioClip>& clip, bool trimSilence,
                                         int startingSample, float duration, int sampleRate, float threshold) {
    if (!trimSilence) return clip;
    int count = clip->Samples();
    if (duration != 0) count = std::clamp(static_cast<int>(sampleRate * duration), 0, clip->Samples());
    std::vector<float> samples(static_cast<size_t>(count) * clip->Channels());
    clip->GetData(samples, std::max(startingSample, 0));
    return SavWav::TrimSilence(samples, threshold, clip->Channels(), sampleRate, 0);
}

}  // namespace

void KYFileManager::SaveFile(const std::shared_ptr<host::AudioClip>& clip, const std::string& relativePath,
                             const std::string& fileName, bool trimSilence, int startingSample, float duration) {
    Write("File manager: Saving audio clip to " + relativePath);
    const std::string name =
        host::Paths::DataDir().string() + "/" + FolderPart(relativePath) + host::Paths::SafeComponent(fileName);
    const std::filesystem::path target = clip ? SavWav::Target(name) : std::filesystem::path();
    auto error = std::make_shared<std::string>(clip ? "" : "No audio clip to save");
    const int rate = KYSettings::SampleRate();
    const float threshold = KYSettings::SilenceTrimmingThreshold();
    // The trim and the write are the writer's; the clip is not changed once it is cut.
    host::DurableWriter::Enqueue(
        [=] {
            if (target.empty()) return false;
            return SavWav::Write(target, *ToWrite(clip, trimSilence, startingSample, duration, rate, threshold),
                                 *error);
        },
        [name, error, hadClip = clip != nullptr](bool written) { Answer(name, *error, hadClip, written); });
}

void KYFileManager::Answer(const std::string& name, const std::string& error, bool hadClip, bool written) {
    if (!hadClip) {
        Write("File manager: " + error, host::LogLevel::Error);
        OnFileSaveFailed.Invoke(error);
        return;
    }
    if (!written) {
        if (!error.empty()) Write("File manager: " + error, host::LogLevel::Error);
        Write("File manager: File not saved to " + name, host::LogLevel::Error);
        OnFileSaveFailed.Invoke("Could not write " + name + ".wav");
        return;
    }
    Write("File manager: File saved to " + name);
    OnFileSaved.Invoke(host::Paths::AddressOf(name + ".wav"));
}

void KYFileManager::LoadFile(const std::string& relativePath, const std::string& fileName) {
    std::string path = relativePath.empty() ? fileName : relativePath + "/" + fileName;
    Write("File manager: Loading file at path " + path);
    Instance().StartRoutine(Instance()._LoadFile(std::move(path)));
}

host::Routine KYFileManager::_LoadFile(std::string path) {
    std::filesystem::path file = host::Paths::ResolveInDataDir(path);
    // A null load marks a refused path. It is reported after the frame wait, so a refusal reaches
    // listeners in the same way as other failures.
    auto load = file.empty() ? nullptr : host::AudioFileLoad::Start(file);
    // Callers may set up their wait after LoadFile returns, so no answer comes within the call,
    // not even for a refusal or a read that fails before the routine first waits.
    co_await host::NextFrame{};
    if (!load) {
        std::string error = "Path " + path + " is outside the data folder";
        Write("File manager: File not loaded - " + error, host::LogLevel::Warning);
        OnFileLoadFailed.Invoke(error);
        co_return;
    }
    co_await *load;
    // The read error is checked first: a missing clip is put down to the audio format only when
    // the file itself could be read.
    if (!load->ReadError().empty()) {
        Write("File manager: File not loaded - " + load->ReadError(), host::LogLevel::Warning);
        OnFileLoadFailed.Invoke(load->ReadError());
    } else if (!load->Clip()) {
        Write("File manager: File at path " + path + " is not an audio file", host::LogLevel::Warning);
        Write("File manager: " + path + ": " + load->DecodeError(), host::LogLevel::Warning);
        OnFileLoadFailed.Invoke("File at " + path + " is not an audio file");
    } else if (OnFileLoadSuccess.Count() > 0) {
        Write("File manager: Audio clip at " + path + " loaded, duration " + GeneralFormat(load->Clip()->Length()));
        OnFileLoadSuccess.Invoke(load->Clip(), "");
    } else {
        Write("File manager: No function subscribed to OnFileLoadSuccess");
    }
}

void KYFileManager::RemoveLeftovers(const std::set<std::filesystem::path>& queued) {
    namespace fs = std::filesystem;
    // Collected first and removed afterwards, because deleting files during the walk could affect
    // what the iterator visits.
    std::vector<fs::path> leftovers;
    std::error_code error;
    // Symbolic links to folders are not followed, so nothing outside the data folder is reached.
    fs::recursive_directory_iterator it(host::Paths::DataDir(), fs::directory_options::skip_permission_denied, error);
    // An error ends the walk, but the leftovers found up to then are still removed.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code unreadable;
        // The error code is tested last, as reading the time sets it. A file whose time cannot be
        // read is left in place.
        if (it->is_directory(unreadable) || it->last_write_time(unreadable) >= runStart || unreadable) continue;
        const std::string name = it->path().filename().string();
        // Depth 1 is a file directly inside a folder of the data directory: "kate/cat12.wav"
        // qualifies, "cat12.wav" at the top does not. Interrupted writes are matched at any depth.
        const bool unqueuedCopy = it.depth() == 1 && IsUploadCopyName(name) && !queued.contains(it->path());
        if (IsInterruptedWrite(name) || unqueuedCopy) leftovers.push_back(it->path());
    }
    for (const auto& leftover : leftovers) {
        if (!fs::remove(leftover, error)) continue;
        Write("File manager: Removed " + leftover.string() + ", left behind by an interrupted run",
              host::LogLevel::Warning);
    }
}

void KYFileManager::DeleteFile(const std::string& path) {
    std::filesystem::path target = host::Paths::ResolveInDataDir(path);
    if (target.empty()) {
        Write("File manager: Refusing to delete outside the data folder: " + path, host::LogLevel::Warning);
        return;
    }
    auto error = std::make_shared<std::error_code>();
    host::DurableWriter::Enqueue(
        [target, error] {
            std::filesystem::remove(target, *error);
            return !*error;
        },
        [target, error](bool deleted) {
            if (!deleted) {
                Write("File manager: Could not delete " + target.string() + ": " + error->message(),
                      host::LogLevel::Warning);
            }
        });
}

}  // namespace KrelbyLabs
