#pragma once

#include <string>

#include "host/core/Behaviour.h"

namespace KrelbyLabs {

// Adds the maker's server certificate to what the app's HTTPS connections trust, once, when the
// component is created (on Android, through the HTTPS trust plug-in). On every platform it also
// trusts the extra CA file named by the build setting "trustedCaFile", if any.
class SSLCertificateHelper : public host::Behaviour {
  public:
    // The built-in certificate: the packaged resource "ServerCertificate.pem" ("" when the build has none).
    static std::string BuiltInCertificate();
    // Trusts the PEM certificate(s) in a file for every later request; false (logged) when none could be read.
    static bool TrustCaFile(const std::string& pemFile);

    bool IsInitialized() const { return mInitialized; }

  protected:
    void OnCreate() override;

  private:
    bool mInitialized = false;
};

}  // namespace KrelbyLabs
