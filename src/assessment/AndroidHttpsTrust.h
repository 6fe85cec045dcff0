#pragma once

#include <cstdint>
#include <vector>

namespace KrelbyLabs {

// The Android part's HTTPS trust plug-in, as seen from the app: it is handed certificate bytes and
// makes the app's HTTPS connections accept servers presenting them. The current implementation is
// process-wide; tests put a recording double in its place.
class AndroidHttpsTrust {
  public:
    virtual ~AndroidHttpsTrust() = default;

    // Trusted besides the certificates the system trusts.
    virtual void AddCertificate(const std::vector<uint8_t>& certificate) = 0;
    // Trusted instead of the system's certificates.
    virtual void TrustOnly(const std::vector<uint8_t>& certificate) = 0;

    // Our own layer over the host's HTTP client unless one was set.
    static AndroidHttpsTrust& Current();
    // nullptr restores the default. The caller keeps ownership.
    static void SetCurrent(AndroidHttpsTrust* trust);
};

}  // namespace KrelbyLabs
