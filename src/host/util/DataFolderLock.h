#pragma once

#include <filesystem>

namespace host {

// Keeps a second copy of the app off a data folder for as long as this lives: two copies on one
// folder write the same queue journal keys and delete each other's waiting recordings. An advisory
// lock (flock) on DataFolderLock::FileName in the folder, which the kernel releases when the process
// ends, however it ends; the services the app starts do not inherit it.
class DataFolderLock {
  public:
    static constexpr const char* FileName = "zibbo.lock";
    enum class State { Held, HeldByAnother, Failed };

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Failed: no lock file could be made (a folder that cannot be written; start-up says so).
    State GetState() const { return state; }

  private:
    int fd = -1;
    State state = State::Failed;
};

}  // namespace host
