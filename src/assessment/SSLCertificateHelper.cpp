/*
 * Passes certificates on by two separate routes: the packaged one goes to AndroidHttpsHelper, the
 * file named in the build settings to WebClient. Each is skipped when absent, and a failure in the
 * second is logged without stopping creation.
 */
#include "assessment/SSLCertificateHelper.h"

#include "assessment/AndroidHttpsHelper.h"
#include "host/core/Log.h"
#include "host/net/WebClient.h"
#include "host/util/BuildSettings.h"
#include "host/util/PackagedResources.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {

std::string SSLCertificateHelper::BuiltInCertificate() {
    return host::PackagedResources::LoadText("ServerCertificate.pem").value_or("");
}

bool SSLCertificateHelper::TrustCaFile(const std::string& pemFile) {
    std::string pem;
    // The file is read first, so WebClient is not called when reading fails.
    if (!host::Paths::ReadFile(pemFile, pem) || !host::WebClient::AddTrustedCertificatePem(pem)) {
        host::Log::Warning("SSL certificate helper: no certificate could be read from " + pemFile);
        return false;
    }
    host::Log::Info("SSL certificate helper: trusting the certificate(s) in " + pemFile);
    return true;
}

void SSLCertificateHelper::OnCreate() {
    if (std::string certificate = BuiltInCertificate(); !certificate.empty()) {
        AndroidHttpsHelper::AddCertificate(certificate);
    }
    if (std::string caFile = host::BuildSettings::Get("trustedCaFile"); !caFile.empty()) TrustCaFile(caFile);
    // Set even when no certificate was added.
    mInitialized = true;
}

}  // namespace KrelbyLabs
