#include "host/platform/PlatformBridge.h"

#include "host/platform/ScriptedPlatformBridge.h"

namespace host {

namespace {

std::unique_ptr<PlatformBridge>& Installed() {
    static std::unique_ptr<PlatformBridge> bridge = std::make_unique<ScriptedPlatformBridge>();
    return bridge;
}

}  // namespace

std::string PlatformBridge::UriFromParts(const std::string& scheme, const std::string& part,
                                         const std::string& fragment) {
    return scheme + ":" + part + (fragment.empty() ? "" : "#" + fragment);
}

PlatformBridge& PlatformBridge::Current() {
    return *Installed();
}

void PlatformBridge::Install(std::unique_ptr<PlatformBridge> bridge) {
    // Destroys the previous bridge, so a reference obtained earlier from Current must not be used
    // afterwards.
    Installed() = bridge ? std::move(bridge) : std::make_unique<ScriptedPlatformBridge>();
}

}  // namespace host
