/*
 * Decides where data and resources live, translates between file addresses and the shorter form
 * kept in records, and reads and writes files. Either folder can be overridden, and one mutex
 * guards both overrides. Whether a path belongs to the data folder is judged on normalised text,
 * and ResolveInDataDir also follows links. Failures come back as false, an empty path or the
 * address unchanged; failed writes are logged too.
 */
#include "host/util/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>

#include "host/core/Installation.h"
#include "host/core/Log.h"
#include "host/core/Utf8.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// An empty optional means no override, so the default is worked out at each call.
struct PathState {
    std::mutex mutex;
    std::optional<fs::path> dataDir;
    std::optional<fs::path> resourceDir;
};

PathState& State() {
    static PathState state;
    return state;
}

std::optional<fs::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails this test as well and counts as unset.
    if (value == nullptr || value[0] != '/') return std::nullopt;  // relative XDG values are to be ignored
    return fs::path(value);
}

// Without "." or ".." parts and without a trailing separator, so paths built on it compare as they should.
fs::path Normal(const fs::path& dir) {
    // "/a/./b/" becomes "/a/b/", which has no file name, so its parent path "/a/b" is taken. The
    // root "/" is kept as it is.
    fs::path normal = dir.lexically_normal();
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

fs::path DefaultDataDir() {
    if (auto xdg = AbsoluteEnv("XDG_DATA_HOME")) return Normal(*xdg / "zibbo");
    if (auto home = AbsoluteEnv("HOME")) return Normal(*home / ".local" / "share" / "zibbo");
    return fs::temp_directory_path() / "zibbo";
}

void CreateFolder(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) Log::Error("Paths: cannot create " + dir.string() + ": " + error.message());
}

// A write may take only part of the bytes, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of zero counts as failure, so the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; some file systems cannot sync a folder, which is not an error.
void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether `path` lies inside `dir` (not `dir` itself), both absolute and normal.
bool IsBelow(const fs::path& path, const fs::path& dir) {
    // Compares whole parts: below "/d", "/d/a" gives "a", while "/d-old" gives "../d-old" and is
    // refused, which a plain prefix test would let in.
    const fs::path inside = path.lexically_relative(dir);
    return !inside.empty() && inside != "." && *inside.begin() != "..";
}

}  // namespace

fs::path Paths::DataDir() {
    fs::path dir;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (state.dataDir) return *state.dataDir;
        // Only the choice is made under the lock; the folder is created after it is released.
        dir = DefaultDataDir();
    }
    // The default is read from the environment on every call, so it is created on first sight.
    if (!fs::is_directory(dir)) CreateFolder(dir);
    return dir;
}

void Paths::SetDataDir(const fs::path& dir) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (dir.empty()) {
        state.dataDir.reset();
        return;
    }
    std::error_code error;
    // Made absolute once, so a later change of working directory does not move the data.
    fs::path absolute = Normal(fs::absolute(dir, error));
    if (error) absolute = Normal(dir);
    CreateFolder(absolute);
    state.dataDir = absolute;
}

fs::path Paths::ResolveInDataDir(std::string_view pathOrAddress) {
    if (pathOrAddress.starts_with(FileScheme)) pathOrAddress.remove_prefix(FileScheme.size());
    const fs::path dataDir = DataDir();
    const fs::path name(pathOrAddress);
    // Normalised before the check, so with data in "/d" the name "a/../../x" becomes "/x" and is
    // refused.
    const fs::path full = (name.is_absolute() ? name : dataDir / name).lexically_normal();
    if (!IsBelow(full, dataDir)) return {};
    // The text says inside; a link on the way may still lead out, so the real places are compared too.
    std::error_code error;
    // Resolves links in the part that exists, so a file not yet written can be checked too.
    const fs::path real = fs::weakly_canonical(full, error);
    const fs::path realDir = fs::weakly_canonical(dataDir, error);
    // The second call may clear an error of the first, but then `real` is empty and IsBelow
    // refuses it.
    if (error || !IsBelow(real, realDir)) return {};
    return full;
}

std::string Paths::AddressOf(const fs::path& file) {
    return std::string(FileScheme) + file.string();
}

// Inside the data folder only the relative part is kept, so a record still resolves after the
// folder moves: with data in "/d", the address of "/d/kim/a.wav" becomes "kim/a.wav". Other
// addresses come back unchanged.
std::string Paths::StoredAddress(std::string_view address) {
    std::string_view path = address;
    if (path.starts_with(FileScheme)) path.remove_prefix(FileScheme.size());
    if (!fs::path(path).is_absolute()) return std::string(address);
    const fs::path full = fs::path(path).lexically_normal();
    const fs::path dataDir = DataDir();
    return IsBelow(full, dataDir) ? full.lexically_relative(dataDir).string() : std::string(address);
}

std::string Paths::AddressFromStored(std::string_view stored) {
    std::string_view path = stored;
    if (path.starts_with(FileScheme)) path.remove_prefix(FileScheme.size());
    const fs::path file(path);
    const fs::path dataDir = DataDir();
    // An empty path would otherwise turn into the address of the data folder itself.
    if (path.empty()) return std::string(stored);
    if (!file.is_absolute()) return AddressOf((dataDir / file).lexically_normal());
    if (IsBelow(file.lexically_normal(), dataDir)) return std::string(stored);
    // A child's file keeps its place in the folder: its child's folder and its name.
    const fs::path moved = dataDir / file.parent_path().filename() / file.filename();
    std::error_code error;
    // With data now in "/d", a stored "/old/kim/a.wav" becomes the address of "/d/kim/a.wav", but
    // only if that file exists; otherwise the stored text is returned.
    return file.has_parent_path() && fs::is_regular_file(moved, error) ? AddressOf(moved) : std::string(stored);
}

fs::path Paths::ResourceDir() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.resourceDir ? *state.resourceDir : Installation::ResourceDir();
}

// Unlike the data folder, this one is kept as given, neither made absolute nor created.
void Paths::SetResourceDir(const fs::path& dir) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (dir.empty()) {
        state.resourceDir.reset();
    } else {
        state.resourceDir = dir;
    }
}

// Writes a temporary file and renames it over the target, so a reader finds either the old content
// or the new, never a part.
bool Paths::WriteFileAtomic(const fs::path& target, const std::string& bytes, Durability durability) {
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // Replaces the X's in `temp` itself, which then holds the real name for the rename and the
    // unlink.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Paths: cannot write " + target.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool flushed = durability == Durability::Flushed;
    // Flushed before the rename; otherwise a crash could leave the new name on missing content.
    bool ok = WriteAll(fd, bytes) && (!flushed || ::fsync(fd) == 0);
    // Saved now, since the close below may overwrite errno.
    int error = errno;
    // The close stands first so that it also runs after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Error("Paths: cannot write " + target.string() + ": " + std::strerror(error));
        return false;
    }
    if (flushed) SyncFolder(folder);
    return true;
}

// An empty file gives true and no bytes; if the file cannot be opened, `bytes` is left as it was.
bool Paths::ReadFile(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Paths::AppendLines(const fs::path& file, std::string_view lines) {
    std::error_code error;
    // Asked before the open, which creates the file and would hide the answer.
    const bool created = !fs::exists(file, error);
    if (created && file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Paths: cannot append to " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    // Looks at the last byte: if an earlier append was cut off mid-line, a newline goes first so
    // the new lines do not join the broken one.
    if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) last = '\n';
    const bool ended = last == '\n';
    bool ok = (ended ? WriteAll(fd, lines) : WriteAll(fd, "\n" + std::string(lines))) && ::fdatasync(fd) == 0;
    const int failure = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        Log::Error("Paths: cannot append to " + file.string() + ": " + std::strerror(failure));
        return false;
    }
    // A new file also needs its folder entry on disk.
    if (created) SyncFolder(file.parent_path());
    return true;
}

// Makes a name usable as one path part: "a/b" becomes "a_b".
std::string Paths::SafeComponent(const std::string& name) {
    std::string safe;
    safe.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x80) {
            // Letters beyond ASCII stay; bytes that are not UTF-8 would break file:// addresses and JSON.
            size_t length = Utf8SequenceLength(name, i);
            safe += length > 0 ? name.substr(i, length) : "_";
            i += length > 0 ? length : 1;
            continue;
        }
        bool unsafe = byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\';
        safe += unsafe ? '_' : static_cast<char>(byte);
        ++i;
    }
    // These would name no file, or the folder itself or its parent.
    if (safe.empty() || safe == "." || safe == "..") return "_";
    return safe;
}

}  // namespace host
