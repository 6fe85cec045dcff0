#include <fstream>

#include "CommTestSupport.h"
#include "assessment/AndroidHttpsHelper.h"
#include "assessment/AndroidHttpsTrust.h"
#include "assessment/SSLCertificateHelper.h"
#include "host/core/HostObject.h"
#include "host/net/WebClient.h"
#include "host/util/BuildSettings.h"
#include "host/util/DeviceInfo.h"
#include "support/LocalServices.h"
#include "support/TestCertificates.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::SSLCertificateHelper;

namespace {

class RecordingTrust : public KrelbyLabs::AndroidHttpsTrust {
  public:
    void AddCertificate(const std::vector<uint8_t>& certificate) override { added.push_back(certificate); }
    void TrustOnly(const std::vector<uint8_t>& certificate) override { only.push_back(certificate); }
    std::vector<std::vector<uint8_t>> added, only;
};

// The local services over HTTPS with a test CA the system does not know.
class CertificateTest : public comm_test::CommTest {
  protected:
    CertificateTest() {
        host::WebClient::ClearTrustedCertificates();
        host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
        KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
    }
    ~CertificateTest() override {
        host::WebClient::ClearTrustedCertificates();
        host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
        KrelbyLabs::AndroidHttpsTrust::SetCurrent(nullptr);
        host::Paths::SetResourceDir(zibbo::testsupport::BuildResourceDir());
        host::BuildSettings::Reload();
    }

    // The status of one request to the service: 0 when the TLS handshake was refused.
    int ServiceStatus() {
        std::optional<std::string> body;
        auto subscription = KYCommunicationsManager::OnUsersFetched.Listen([&](std::string text) { body = text; });
        host::LogCapture log;
        KYCommunicationsManager::FetchUserList();
        EXPECT_TRUE(host.RunUntilReal([&] { return body.has_value(); }, 20));
        return log.Contains("error fetching users - code 0:") ? 0 : log.Contains("code 401:") ? 401 : -1;
    }

    // The build's packaged certificate is the test CA.
    void PackageCertificate() {
        host::Paths::SetResourceDir(resources.Path());
        std::ofstream(resources.Path() + "/ServerCertificate.pem") << certificates.CaPem();
        host::BuildSettings::Reload();
    }

    zibbo::testsupport::TestCertificates certificates;
    zibbo::testsupport::LocalServices services{
        zibbo::testsupport::LocalServices::Options{certificates.ServerCertificateFile(), certificates.ServerKeyFile()}};
    zibbo::testsupport::TempDir resources{"zibbo-resources"};
};

TEST_F(CertificateTest, ServiceWithAnUnknownCaIsRejected) {
    ASSERT_TRUE(services.AssessmentUrl().starts_with("https://"));
    EXPECT_EQ(ServiceStatus(), 0);
}

TEST_F(CertificateTest, ExtraCaFromASettingIsTrustedOnEveryPlatform) {
    ASSERT_TRUE(SSLCertificateHelper::TrustCaFile(certificates.CaFile()));
    EXPECT_EQ(ServiceStatus(), 401);  // answered: the handshake passed
}

TEST_F(CertificateTest, UnreadableCaFileIsRefused) {
    EXPECT_FALSE(SSLCertificateHelper::TrustCaFile(dir.Path() + "/missing.pem"));
    EXPECT_EQ(ServiceStatus(), 0);
}

TEST_F(CertificateTest, OnAndroidTheBuiltInCertificateIsAddedThroughTheTrustLayer) {
    PackageCertificate();
    host::DeviceInfo::SetPlatform(host::PlatformKind::Android);
    auto& helper = host::HostObject::Create("Certificates").AddComponent<SSLCertificateHelper>();
    EXPECT_TRUE(helper.IsInitialized());
    EXPECT_EQ(ServiceStatus(), 401);
}

TEST_F(CertificateTest, ElsewhereTheBuiltInCertificateIsNotAdded) {
    PackageCertificate();
    auto& helper = host::HostObject::Create("Certificates").AddComponent<SSLCertificateHelper>();
    EXPECT_TRUE(helper.IsInitialized());
    EXPECT_EQ(ServiceStatus(), 0);
}

TEST_F(CertificateTest, HelperHandsThePluginTheAsciiBytesOnlyOnAndroid) {
    RecordingTrust trust;
    KrelbyLabs::AndroidHttpsTrust::SetCurrent(&trust);
    KrelbyLabs::AndroidHttpsHelper::AddCertificate("PEM");
    EXPECT_TRUE(trust.added.empty());
    host::DeviceInfo::SetPlatform(host::PlatformKind::Android);
    KrelbyLabs::AndroidHttpsHelper::AddCertificate("PEM");
    KrelbyLabs::AndroidHttpsHelper::TrustOnly("ONLY");
    ASSERT_EQ(trust.added.size(), 1u);
    EXPECT_EQ(trust.added[0], (std::vector<uint8_t>{'P', 'E', 'M'}));
    ASSERT_EQ(trust.only.size(), 1u);
    EXPECT_STREQ(KrelbyLabs::AndroidHttpsHelper::JAVA_CLASS_NAME, "co.quintrell.androidhttpsplugin.AndroidHttps");
}

}  // namespace
