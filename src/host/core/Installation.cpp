/*
 * Paths come from the /proc/self/exe link, not the working directory, and failed lookups lead to
 * fallbacks rather than exceptions.
 */
#include "host/core/Installation.h"

#include <system_error>

namespace host {

namespace fs = std::filesystem;

fs::path Installation::ProgramDir() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

// Found once: the program does not move while it runs.
fs::path Installation::ResourceDir() {
    static const fs::path found = [] {
        const fs::path dir = ProgramDir();
        const fs::path installed = dir.parent_path() / "share" / "zibbo";
        std::error_code error;
        // From /opt/bin this tries /opt/share/zibbo; an empty dir has no "bin" filename, so it
        // takes the build path.
        return dir.filename() == "bin" && fs::is_directory(installed, error) ? installed : fs::path(ZIBBO_RESOURCE_DIR);
    }();
    return found;
}

fs::path Installation::Program(const std::string& name, const fs::path& built) {
    const fs::path dir = ProgramDir();
    std::error_code error;
    // With an empty dir, `dir / name` would be relative and match a file in the working directory.
    if (!dir.empty() && fs::is_regular_file(dir / name, error)) return dir / name;
    return built;
}

}  // namespace host
