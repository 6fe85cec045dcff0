#pragma once

#include <string>

#include "support/TempDir.h"

namespace zibbo::testsupport {

// A fresh test CA and a server certificate it signed for 127.0.0.1 and localhost, as PEM text and as
// files in a temporary directory that lives as long as this object.
class TestCertificates {
  public:
    TestCertificates();

    const std::string& CaPem() const { return caPem; }
    const std::string& ServerCertificatePem() const { return serverCertificatePem; }
    const std::string& ServerKeyPem() const { return serverKeyPem; }

    const std::string& Directory() const { return dir.Path(); }
    std::string CaFile() const { return dir.Path() + "/ca.pem"; }
    std::string ServerCertificateFile() const { return dir.Path() + "/server.pem"; }
    std::string ServerKeyFile() const { return dir.Path() + "/server-key.pem"; }

  private:
    std::string caPem;
    std::string serverCertificatePem;
    std::string serverKeyPem;
    TempDir dir{"zibbo-certs"};
};

}  // namespace zibbo::testsupport
