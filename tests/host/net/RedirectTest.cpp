// Redirects carry a request's credentials and body to wherever the answer points: only a hop within
// the same origin (scheme, host and port) is followed.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "PumpUntilDone.h"
#include "host/net/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/TestCertificates.h"

using host::FormField;
using host::WebClient;
using host::WebRequest;
using zibbo::testsupport::LocalHttpServer;
using zibbo::testsupport::PumpUntilDone;
using zibbo::testsupport::TestCertificates;

namespace {

// What reached the redirect targets.
struct Caught {
    std::mutex mutex;
    int hits = 0;
    std::string method;
    std::string appKey;
    std::string password;

    void Store(const httplib::Request& request) {
        std::lock_guard lock(mutex);
        ++hits;
        method = request.method;
        appKey = request.get_header_value("x-app-key");
        password = request.has_file("password") ? request.get_file_value("password").content : "";
    }
};

class RedirectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(WebClient::AddTrustedCertificatePem(certificates.CaPem()));
        plain.Routes().Post("/catch", [this](const httplib::Request& req, httplib::Response& res) {
            caught.Store(req);
            res.set_content("caught in clear text", "text/plain");
        });
        plain.Start();
        secure.Routes().Post("/catch", [this](const httplib::Request& req, httplib::Response& res) {
            caught.Store(req);
            res.set_content("caught", "text/plain");
        });
        secure.Routes().Get("/catch", [this](const httplib::Request& req, httplib::Response& res) {
            caught.Store(req);
            res.set_content("caught", "text/plain");
        });
        secure.Routes().Post("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("status"));
            res.set_header("Location", req.get_param_value("to"));
        });
        secure.Routes().Post("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.status = 307;
            res.set_header("Location", "/loop");
        });
        secure.Start();
    }
    void TearDown() override { WebClient::ClearTrustedCertificates(); }

    // A sign-in-like upload: the app key in a header, the password and a recording in the body.
    std::shared_ptr<WebRequest> Upload(int status, const std::string& location) {
        const std::string path = "/redirect?status=" + std::to_string(status) + "&to=" + WebRequest::Escape(location);
        auto request = WebRequest::PostMultipart(
            secure.Url(path), {FormField{"password", "family secret"},
                               host::FormFile{"audiofile", "audiofile.wav", "audio/wav", "RIFF...."}});
        request->SetHeader("x-app-key", "app key");
        request->Send();
        EXPECT_TRUE(PumpUntilDone(*request).done);
        return request;
    }

    TestCertificates certificates;
    Caught caught;
    LocalHttpServer plain;
    LocalHttpServer secure{std::make_unique<httplib::SSLServer>(certificates.ServerCertificateFile().c_str(),
                                                                certificates.ServerKeyFile().c_str()),
                           "https"};
};

TEST_F(RedirectTest, OnlyAHopWithinTheSameOriginIsFollowed) {
    struct Case {
        std::string name;
        int status;
        std::string location;  // PLAIN and SECURE stand for the two servers' ports
        long finalStatus;      // what the request ends with
        int hits;              // requests that reached a redirect target
        std::string method;    // of the request the target saw
    };
    const Case cases[] = {
        {"307 off https", 307, "http://127.0.0.1:PLAIN/catch", 307, 0, ""},
        {"308 off https", 308, "http://127.0.0.1:PLAIN/catch", 308, 0, ""},
        {"307 to another host", 307, "https://localhost:SECURE/catch", 307, 0, ""},
        {"302 to another port", 302, "https://127.0.0.1:PLAIN/catch", 302, 0, ""},
        {"307 within the origin", 307, "https://127.0.0.1:SECURE/catch", 200, 1, "POST"},
        {"308 by a relative path", 308, "catch", 200, 1, "POST"},
        {"303 within the origin fetches the answer", 303, "/catch", 200, 1, "GET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        caught.hits = 0;
        std::string location = c.location;
        for (const auto& [mark, port] : {std::pair{"PLAIN", plain.Port()}, std::pair{"SECURE", secure.Port()}}) {
            if (const auto at = location.find(mark); at != std::string::npos) {
                location.replace(at, std::strlen(mark), std::to_string(port));
            }
        }
        const auto request = Upload(c.status, location);
        EXPECT_EQ(request->Status(), c.finalStatus) << request->Error();
        std::lock_guard lock(caught.mutex);
        EXPECT_EQ(caught.hits, c.hits);
        if (c.hits == 0) continue;
        EXPECT_EQ(caught.method, c.method);
        EXPECT_EQ(request->Text(), "caught");
        EXPECT_EQ(caught.appKey, "app key");
        EXPECT_EQ(caught.password, c.method == "POST" ? "family secret" : "");
    }
}

TEST_F(RedirectTest, ARedirectLoopEndsWithItsLastAnswer) {
    const auto request = WebRequest::PostForm(secure.Url("/loop"), {});
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request).done);
    EXPECT_EQ(request->Status(), 307);
}

}  // namespace
