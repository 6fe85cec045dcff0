/*
 * Names, recognises and deletes the photo files. NewPhoto makes the folder but only returns a
 * path; the file itself is written elsewhere. Both ways of deleting test the name with IsPhotoName
 * before they reach Remove: Delete for one known path, DeleteLeftovers for the folders directly
 * under the data folder.
 */
#include "lesson/faces/PhotoAlbum.h"

#include <regex>
#include <system_error>

#include "accounts/User.h"
#include "host/core/Log.h"
#include "host/ui/ScreenCapture.h"
#include "host/util/Guid.h"
#include "host/util/Paths.h"

namespace fs = std::filesystem;

namespace {

// The form Paths::WriteFileAtomic writes a file under before it is renamed into place.
const std::regex kPhotoName(
    R"(\.?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.png(\.tmp-[A-Za-z0-9]{6})?)");

// Also false when the file was already gone, which is no error and logs nothing.
bool Remove(const fs::path& file) {
    std::error_code error;
    const bool removed = fs::remove(file, error);
    if (error) host::Log::Warning("Photo album: cannot delete " + file.string() + ": " + error.message());
    return removed;
}

}  // namespace

// The whole name must match, so a photo's name with anything extra before or after it is refused.
bool PhotoAlbum::IsPhotoName(const std::string& fileName) {
    return std::regex_match(fileName, kPhotoName);
}

fs::path PhotoAlbum::NewPhoto(const User& child) {
    const fs::path folder = host::Paths::ResolveInDataDir(child.FolderName());
    std::error_code error;
    // The comma runs create_directories and then tests the error, because its own result is also
    // false for a folder that already exists.
    if (folder.empty() || (fs::create_directories(folder, error), error)) {
        host::Log::Error("Photo album: no folder for " + child.FolderName() + (error ? ": " + error.message() : ""));
        return {};
    }
    return folder / (host::Guid::NewGuid().ToString() + ".png");
}

void PhotoAlbum::Delete(const fs::path& path) {
    if (path.empty()) return;
    const fs::path file = host::Paths::ResolveInDataDir(path.string());
    if (file.empty() || !IsPhotoName(file.filename().string())) {
        host::Log::Warning("Photo album: " + path.string() + " is not a photo; left alone");
        return;
    }
    // A photo still being written would otherwise appear after it was deleted.
    host::ScreenCapture::Flush();
    Remove(file);
}

int PhotoAlbum::DeleteLeftovers() {
    int deleted = 0;
    std::error_code error;
    for (const auto& folder : fs::directory_iterator(host::Paths::DataDir(), error)) {
        // is_directory follows links, so the symlink test is what keeps the sweep from entering a
        // linked folder.
        if (!folder.is_directory(error) || folder.is_symlink(error)) continue;
        for (const auto& file : fs::directory_iterator(folder.path(), error)) {
            // Remove's bool adds 1 or 0, so a photo that could not be deleted is not counted.
            if (file.is_regular_file(error) && IsPhotoName(file.path().filename().string())) deleted += Remove(file);
        }
    }
    if (deleted > 0) host::Log::Info("Photo album: deleted " + std::to_string(deleted) + " photos left from before");
    return deleted;
}
