#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/util/TempFolder.h"

namespace zibbo::testsupport {

// Whether a TempDir also points the process's home and XDG folders into itself.
enum class TempEnvironment { Keep, Redirect };

// A fresh directory under the system's temp folder, removed with everything in it on destruction.
// With TempEnvironment::Redirect, HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point to its "home",
// "data" and "config" subfolders while it lives (tools write there instead of the real home), and
// get their previous values back on destruction.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "zibbo-test", TempEnvironment environment = TempEnvironment::Keep);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return folder.Path(); }

  private:
    void Redirect(const char* variable, const std::string& subfolder);

    host::TempFolder folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

}  // namespace zibbo::testsupport
