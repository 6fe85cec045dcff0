#pragma once

#include <string>

namespace host {

// A fresh folder under the system's temp folder, removed with everything in it on destruction.
class TempFolder {
  public:
    // Throws std::runtime_error when no folder can be made.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }

  private:
    std::string path;
};

}  // namespace host
