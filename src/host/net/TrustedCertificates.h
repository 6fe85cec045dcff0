#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace host {

// Certificates trusted on top of the system store; handed to each TLS context libcurl creates.
class TrustedCertificates {
  public:
    // Returns how many certificates the PEM text held.
    int AddPem(const std::string& pem);
    void Clear() { certificates.clear(); }
    bool Empty() const { return certificates.empty(); }
    void AddTo(SSL_CTX* context) const;

  private:
    std::vector<std::unique_ptr<X509, decltype(&X509_free)>> certificates;
};

}  // namespace host
