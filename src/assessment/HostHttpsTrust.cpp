/*
 * Hands added certificates to the HTTP client as PEM text, and answers a request for exclusive
 * trust with a warning.
 */
#include "assessment/HostHttpsTrust.h"

#include <string>

#include "host/core/Log.h"
#include "host/net/WebClient.h"

namespace KrelbyLabs {

void HostHttpsTrust::AddCertificate(const std::vector<uint8_t>& certificate) {
    // A refusal is logged here and goes no further: the caller gets no result.
    if (!host::WebClient::AddTrustedCertificatePem(std::string(certificate.begin(), certificate.end()))) {
        host::Log::Warning("HTTPS trust: the given certificate holds no PEM certificate; nothing was added");
    }
}

void HostHttpsTrust::TrustOnly(const std::vector<uint8_t>&) {
    host::Log::Warning("HTTPS trust: trusting only one certificate is not supported on this host; nothing changed");
}

}  // namespace KrelbyLabs
