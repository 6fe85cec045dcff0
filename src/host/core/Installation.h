#pragma once

#include <filesystem>
#include <string>

namespace host {

// Where a program finds the files that came with it. An installed program lives in "<prefix>/bin"
// with its resources in "<prefix>/share/zibbo"; a program run from its build folder uses the build's.
class Installation {
  public:
    // The folder of the running program's executable (empty if the system cannot say).
    static std::filesystem::path ProgramDir();
    // "<prefix>/share/zibbo" when that folder is there, else the build's generated resources.
    static std::filesystem::path ResourceDir();
    // `name` beside the running program when it is there, else `built`.
    static std::filesystem::path Program(const std::string& name, const std::filesystem::path& built);
};

}  // namespace host
