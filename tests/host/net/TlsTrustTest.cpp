#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/LocalHttpServer.h"
#include "PumpUntilDone.h"
#include "host/net/WebRequest.h"
#include "support/TestCertificates.h"

using host::WebClient;
using host::WebRequest;
using zibbo::testsupport::LocalHttpServer;
using zibbo::testsupport::PumpUntilDone;
using zibbo::testsupport::TestCertificates;

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class TlsTrustTest : public ::testing::Test {
  protected:
    std::unique_ptr<LocalHttpServer> MakeServer(const std::string& host) {
        auto server = std::make_unique<LocalHttpServer>(
            std::make_unique<httplib::SSLServer>(certificates.ServerCertificateFile().c_str(),
                                                 certificates.ServerKeyFile().c_str()),
            "https", host);
        server->Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure hello", "text/plain");
        });
        server->Start();
        return server;
    }

    std::shared_ptr<WebRequest> Fetch(const LocalHttpServer& server) {
        auto request = WebRequest::Get(server.Url("/hello"));
        request->Send();
        EXPECT_TRUE(PumpUntilDone(*request).done);
        return request;
    }

    void TearDown() override { WebClient::ClearTrustedCertificates(); }

    TestCertificates certificates;
};

TEST_F(TlsTrustTest, ServerIsTrustedOnlyWithItsCertificateAdded) {
    struct Case {
        std::string name;
        std::string trusted;  // PEM added before the request; empty for none
        bool accepted;
    };
    const Case cases[] = {
        {"nothing added", "", false},
        {"test CA added", certificates.CaPem(), true},
        {"server certificate itself added", certificates.ServerCertificatePem(), true},
        {"cleared again", "", false},
    };
    const auto server = MakeServer("127.0.0.1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebClient::ClearTrustedCertificates();
        if (!c.trusted.empty()) {
            ASSERT_TRUE(WebClient::AddTrustedCertificatePem(c.trusted));
        }
        const auto request = Fetch(*server);
        if (c.accepted) {
            EXPECT_EQ(request->Status(), 200) << request->Error();
            EXPECT_EQ(request->Text(), "secure hello");
        } else {
            EXPECT_EQ(request->Status(), 0);
            EXPECT_NE(Lower(request->Error()).find("certificate"), std::string::npos) << request->Error();
        }
    }
}

TEST_F(TlsTrustTest, TrustedCertificateForAnotherAddressIsRejected) {
    // The certificate names 127.0.0.1 and localhost only; 127.0.0.2 is loopback too.
    const auto server = MakeServer("127.0.0.2");
    ASSERT_TRUE(WebClient::AddTrustedCertificatePem(certificates.CaPem()));
    const auto request = Fetch(*server);
    EXPECT_EQ(request->Status(), 0);
    EXPECT_NE(Lower(request->Error()).find("certificate"), std::string::npos) << request->Error();
}

TEST_F(TlsTrustTest, TextWithoutACertificateAddsNothing) {
    EXPECT_FALSE(WebClient::AddTrustedCertificatePem("-----BEGIN CERTIFICATE-----\nnot base64\n"));
    EXPECT_FALSE(WebClient::AddTrustedCertificatePem(""));
}

}  // namespace
