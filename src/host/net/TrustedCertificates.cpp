#include "host/net/TrustedCertificates.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace host {

int TrustedCertificates::AddPem(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    int added = 0;
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        certificates.emplace_back(certificate, X509_free);
        ++added;
    }
    // The loop ends on a "no start line" error at the end of the text; it is not a failure.
    ERR_clear_error();
    return added;
}

void TrustedCertificates::AddTo(SSL_CTX* context) const {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const auto& certificate : certificates) X509_STORE_add_cert(store, certificate.get());
    // An added server certificate that is not a CA must be trusted by itself, without a chain to a root.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    // Adding a certificate the store already holds leaves an error queued that would confuse later checks.
    ERR_clear_error();
}

}  // namespace host
