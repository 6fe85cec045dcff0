#pragma once

#include <filesystem>

namespace host {

// The desktop's folders for the user's own files, as the XDG user directories name them.
class UserFolders {
  public:
    // $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR in the user-dirs.dirs of $XDG_CONFIG_HOME (or
    // ~/.config), else ~/Documents.
    static std::filesystem::path Documents();

  private:
    static std::filesystem::path Home();
    static std::filesystem::path FromUserDirs(const std::filesystem::path& file);
};

}  // namespace host
