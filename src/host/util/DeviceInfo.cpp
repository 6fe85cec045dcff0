/*
 * Describes the device the program runs on, from the environment, uname, the host name and
 * /etc/os-release. Platform and dpi live in one shared state behind a mutex and can be overridden
 * by their setters; the other answers are worked out anew on each call.
 */
#include "host/util/DeviceInfo.h"

#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "host/core/Log.h"

namespace host {
namespace {

struct DeviceState {
    std::mutex mutex;
    // Empty until the first Platform or SetPlatform call.
    std::optional<PlatformKind> platform;
    float dpi = 96.0f;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Letter case is ignored; an unset or empty variable means desktop without a warning.
PlatformKind PlatformFromEnvironment() {
    const char* value = std::getenv("ZIBBO_PLATFORM");
    if (value == nullptr || value[0] == '\0' || strcasecmp(value, "desktop") == 0) return PlatformKind::Desktop;
    if (strcasecmp(value, "android") == 0) return PlatformKind::Android;
    if (strcasecmp(value, "ios") == 0) return PlatformKind::IOS;
    Log::Warning(std::string("DeviceInfo: unknown ZIBBO_PLATFORM \"") + value + "\"; using desktop");
    return PlatformKind::Desktop;
}

utsname Uname() {
    utsname names{};
    // On failure the fields are reset to empty strings, so callers can read them regardless.
    if (uname(&names) != 0) names = utsname{};
    return names;
}

// KEY=value lines of /etc/os-release, quotes removed.
std::map<std::string, std::string> OsRelease() {
    std::map<std::string, std::string> fields;
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        auto equals = line.find('=');
        if (equals == std::string::npos || line[0] == '#') continue;
        std::string value = line.substr(equals + 1);
        // Quotes are removed only as a matching pair; the length check keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        fields[line.substr(0, equals)] = value;
    }
    return fields;
}

// NAME=Distro with VERSION_ID=9 gives "Distro 9". Without both, PRETTY_NAME is used, then NAME
// alone, which is "" when the file could not be read.
std::string Distribution() {
    auto fields = OsRelease();
    if (fields.count("NAME") && fields.count("VERSION_ID")) return fields["NAME"] + " " + fields["VERSION_ID"];
    if (fields.count("PRETTY_NAME")) return fields["PRETTY_NAME"];
    return fields["NAME"];
}

}  // namespace

PlatformKind DeviceInfo::Platform() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The environment is read once; after SetPlatform it is not consulted.
    if (!state.platform) state.platform = PlatformFromEnvironment();
    return *state.platform;
}

void DeviceInfo::SetPlatform(PlatformKind kind) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.platform = kind;
}

std::string DeviceInfo::Model() {
    return Uname().machine;
}

std::string DeviceInfo::Name() {
    char name[256] = {};
    // The last byte is held back and stays zero, so the name is terminated even if it was cut
    // short.
    if (gethostname(name, sizeof(name) - 1) != 0) return Uname().nodename;
    return name;
}

std::string DeviceInfo::OperatingSystem() {
    utsname names = Uname();
    std::string system = std::string(names.sysname) + " " + names.release;
    std::string distribution = Distribution();
    // The distribution follows in brackets, as in "Linux 6.1 (Distro 9)", and the brackets are
    // dropped when it is unknown.
    return distribution.empty() ? system : system + " (" + distribution + ")";
}

float DeviceInfo::Dpi() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.dpi;
}

void DeviceInfo::SetDpi(float dpi) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.dpi = dpi;
}

std::string DeviceInfo::ProductToken() {
    return "ZibboHost";
}
std::string DeviceInfo::ProductVersion() {
    return "1.0";
}

}  // namespace host
