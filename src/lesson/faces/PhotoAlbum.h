#pragma once

#include <filesystem>
#include <string>

class User;

// The faces game's photos: PNG files named by a new GUID in the child's own folder under the data
// folder. They live only as long as the game: it deletes them when it ends, and any that a crash
// left behind are deleted at the next start. Nothing else is named like them, and the album deletes
// nothing that is not named like them.
class PhotoAlbum {
  public:
    // A new photo's file in the child's folder, made if needed; empty (logged) when it cannot be made.
    static std::filesystem::path NewPhoto(const User& child);
    // Deletes the photo at `path` (waiting for it to be written first); anything else is left alone.
    static void Delete(const std::filesystem::path& path);
    // Deletes every photo, whole or half-written, in every folder of the data folder; how many.
    static int DeleteLeftovers();
    // A GUID in its standard lower-case form and ".png", or the temporary name it is written under.
    static bool IsPhotoName(const std::string& fileName);
};
