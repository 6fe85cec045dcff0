#pragma once

#include "assessment/AndroidHttpsTrust.h"

namespace KrelbyLabs {

// The trust layer on this host: an added certificate goes to the host's HTTP client, which verifies
// every connection against the system store plus the added certificates.
class HostHttpsTrust : public AndroidHttpsTrust {
  public:
    void AddCertificate(const std::vector<uint8_t>& certificate) override;
    // The host cannot drop the system's certificates; it says so instead of failing silently.
    void TrustOnly(const std::vector<uint8_t>& certificate) override;
};

}  // namespace KrelbyLabs
