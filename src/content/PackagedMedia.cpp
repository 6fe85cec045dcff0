#include "content/PackagedMedia.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "host/audio/Mp3Decoder.h"
#include "host/audio/WavReader.h"
#include "host/core/Log.h"
#include "host/util/PackagedResources.h"
#include "host/util/Paths.h"

namespace {

std::optional<std::filesystem::path> FindClip(const std::string& path) {
    auto extension = std::filesystem::path(path).extension();
    // Only these two exact spellings count as an extension; after any other ending the candidates
    // are appended to the full path, so "a.b" is looked up as "a.b.wav".
    if (extension == ".wav" || extension == ".mp3") return host::PackagedResources::Find(path);
    for (const char* candidate : {".wav", ".mp3"}) {
        if (auto file = host::PackagedResources::Find(path + candidate)) return file;
    }
    return std::nullopt;
}

}  // namespace

// A picture in use is handed out again rather than read and decoded once more: a screen of many
// alike controls then decodes its few pictures once, and the renderer keeps one copy of each.
std::shared_ptr<host::Picture> PackagedMedia::Picture(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<host::Picture>> inUse;
    std::lock_guard lock(mutex);
    if (auto shared = inUse[path].lock()) return shared;
    auto file = host::PackagedResources::Find(path);
    auto loaded = file ? host::Picture::Load(file->string()) : nullptr;
    inUse[path] = loaded;
    return loaded;
}

std::shared_ptr<host::AudioClip> PackagedMedia::Clip(const std::string& path) {
    auto file = FindClip(path);
    std::string bytes;
    if (!file || !host::Paths::ReadFile(*file, bytes)) return nullptr;
    // Goes by the file found, since `path` itself may have no extension.
    auto decoded = file->extension() == ".mp3" ? host::Mp3Decoder::Decode(bytes, path) : host::WavReader::Decode(bytes, path);
    if (!decoded) host::Log::Warning("Packaged media: " + path + " does not decode: " + decoded.error);
    return decoded.clip;
}
