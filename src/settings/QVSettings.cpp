/*
 * Resolves the maker's address and credential from build settings. An address set at run time wins
 * over the built one; it sits in one function-local static that the setter writes and the getter
 * reads on every call.
 */
#include "settings/QVSettings.h"

#include <optional>

#include "host/util/BuildSettings.h"
#include "host/util/Crypto.h"

namespace Quorvel {
namespace {

std::optional<std::string>& UrlOverride() {
    static std::optional<std::string> url;
    return url;
}

}  // namespace

const std::string& QVSettings::QuorvelURL() {
    static std::string built;
    // An override counts as soon as it has been set, even to an empty string.
    if (UrlOverride()) return *UrlOverride();
    built = host::BuildSettings::Get("makerUrl");
    return built;
}

const std::string& QVSettings::QuorvelAPIPath() {
    return QuorvelURL();
}

std::string QVSettings::QuorvelCredentials() {
    return host::Base64Encode(host::BuildSettings::Get("makerCredential"));
}

void QVSettings::SetQuorvelURL(const std::string& url) {
    UrlOverride() = url;
}

}  // namespace Quorvel
