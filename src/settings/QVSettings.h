#pragma once

#include <string>

namespace Quorvel {

// The maker's API base address and the build credential. Both are build settings; the app may
// point the address at its own local services at start.
class QVSettings {
  public:
    static const std::string& QuorvelURL();
    static const std::string& QuorvelAPIPath();
    // The credential's UTF-8 bytes in standard Base64. Never log it.
    static std::string QuorvelCredentials();

    static void SetQuorvelURL(const std::string& url);
};

}  // namespace Quorvel
