/*
 * Generates a CA and a server certificate signed by it, then keeps them as PEM text and writes
 * them to files. The CA must come first, because the server certificate takes its issuer name, key
 * identifier and signature from it. OpenSSL objects live in owning pointers only during
 * construction; afterwards just the strings and files remain. The checked steps report failure by
 * throwing, so a half-made set is not handed out.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zibbo::testsupport {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("Test certificates: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Require(key != nullptr, "key generation failed");
    return key;
}

// The context gives OpenSSL the issuer and subject to derive values from: "hash" needs the
// subject's public key, and "keyid" needs the issuer's key identifier. Both must be in place
// before this call.
void AddExtensions(X509* certificate, X509* issuer, const std::vector<std::pair<int, const char*>>& extensions) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        Require(extension != nullptr, "bad extension");
        // The certificate gets its own copy, appended at the end (-1), so the extension is freed
        // here.
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

// `issuer` null makes the certificate self-signed.
Certificate NewCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    Certificate certificate(X509_new(), X509_free);
    X509* x = certificate.get();
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Valid from an hour ago, so a slightly slow clock still accepts it, until 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate names itself as issuer, so the subject must be filled in before
    // this line.
    X509_set_issuer_name(x, X509_get_subject_name(issuer ? issuer : x));
    if (!issuer) {
        AddExtensions(x, x,
                      {{NID_basic_constraints, "critical,CA:TRUE"},
                       {NID_key_usage, "critical,keyCertSign,cRLSign"},
                       {NID_subject_key_identifier, "hash"}});
    } else {
        // Clients that connect by address or by "localhost" match the subject alternative names,
        // so both are listed.
        AddExtensions(x, issuer,
                      {{NID_basic_constraints, "critical,CA:FALSE"},
                       {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                       {NID_ext_key_usage, "serverAuth"},
                       {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                       {NID_authority_key_identifier, "keyid"}});
    }
    // Signing comes last because the signature covers every field above; a later change would make
    // it invalid. Without an issuer key the certificate's own key signs.
    Require(X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return certificate;
}

template <typename Write>
std::string ToPem(Write write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    Require(write(bio.get()) == 1, "PEM encoding failed");
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    Require(static_cast<bool>(out), "cannot write a certificate file");
}

}  // namespace

TestCertificates::TestCertificates() {
    const Key caKey = NewKey();
    const Certificate ca = NewCertificate("Zibbo Test CA", caKey.get(), nullptr, nullptr, 1);
    const Key serverKey = NewKey();
    // The serial differs from the CA's, since an issuer's certificates must have distinct serial
    // numbers.
    const Certificate server = NewCertificate("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2);

    caPem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); });
    serverCertificatePem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); });
    serverKeyPem = ToPem([&](BIO* bio) {
        // No cipher and no passphrase are given, so the key is written unencrypted and can be
        // loaded without a prompt.
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });

    WriteFile(CaFile(), caPem);
    WriteFile(ServerCertificateFile(), serverCertificatePem);
    WriteFile(ServerKeyFile(), serverKeyPem);
}

}  // namespace zibbo::testsupport
