#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "support/LocalHttpServer.h"
#include "PumpUntilDone.h"
#include "host/net/WebRequest.h"

using host::FormField;
using host::FormFile;
using host::WebClient;
using host::WebRequest;
using zibbo::testsupport::LocalHttpServer;
using zibbo::testsupport::PumpUntilDone;
using namespace std::chrono_literals;

namespace {

// What a handler saw, read by the test after the request is done.
struct Received {
    std::mutex mutex;
    httplib::Request request;

    void Store(const httplib::Request& seen) {
        std::lock_guard lock(mutex);
        request = seen;
    }
    httplib::Request Get() {
        std::lock_guard lock(mutex);
        return request;
    }
};

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
    return bytes;
}

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& routes = server.Routes();
        routes.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("body of " + req.matches[1].str(), "text/plain");
        });
        routes.Get("/error-page", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html><body><h1>Not here</h1></body></html>", "text/html");
        });
        routes.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Hop", "first");
            res.set_redirect("/status/200");
        });
        routes.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
            received.Store(req);
            res.set_header("X-Answer", "42");
            res.set_content("seen", "text/plain");
        });
        routes.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            received.Store(req);
            res.set_content("stored", "text/plain");
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Stall(10s);
            res.set_content("late", "text/plain");
        });
        routes.Get("/large", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(large, "application/octet-stream");
        });
        routes.Get("/huge-declared", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(WebClient::MaxBodyBytes + 1, "application/octet-stream",
                                     [](size_t, size_t length, httplib::DataSink& sink) {
                                         const std::string chunk(std::min<size_t>(length, 1 << 16), 'x');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        routes.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                const std::string chunk(1 << 20, 'x');
                if (offset > WebClient::MaxBodyBytes + chunk.size()) sink.done();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Start();
    }

    const std::string large = Pattern(10 * 1024 * 1024);
    Received received;
    LocalHttpServer server;
};

TEST_F(WebRequestTest, GetGivesStatusBodyAndHeaders) {
    struct Case {
        std::string path;
        long status;
        std::string body;
        std::string contentType;
    };
    const Case cases[] = {
        {"/status/200", 200, "body of 200", "text/plain"},
        {"/status/401", 401, "body of 401", "text/plain"},
        {"/status/500", 500, "body of 500", "text/plain"},
        {"/error-page", 404, "<html><body><h1>Not here</h1></body></html>", "text/html"},
        {"/redirect", 200, "body of 200", "text/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = WebRequest::Get(server.Url(c.path));
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request).done);
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(request->Text(), c.body);
        EXPECT_EQ(request->Error(), "");
        EXPECT_EQ(request->ResponseHeader("content-TYPE"), c.contentType);
        // Headers of a redirect's first answer do not leak into the final one.
        EXPECT_EQ(request->ResponseHeader("X-Hop"), "");
    }
    EXPECT_EQ(WebClient::ActiveCount(), 0);
}

TEST_F(WebRequestTest, RequestHeadersAreSentAndReplaced) {
    auto request = WebRequest::Get(server.Url("/headers"));
    request->SetHeader("x-app-key", "first");
    request->SetHeader("X-App-Key", "second");
    request->SetHeader("Authorization", "Bearer abc.def");
    request->SetHeader("X-Injected", "a\r\nX-Smuggled: yes");
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request).done);
    ASSERT_EQ(request->Status(), 200);
    const auto seen = received.Get();
    EXPECT_EQ(seen.get_header_value("x-app-key"), "second");
    EXPECT_EQ(seen.get_header_value_count("x-app-key"), 1u);
    EXPECT_EQ(seen.get_header_value("Authorization"), "Bearer abc.def");
    EXPECT_FALSE(seen.has_header("X-Injected"));
    EXPECT_FALSE(seen.has_header("X-Smuggled"));
    EXPECT_EQ(request->ResponseHeader("x-answer"), "42");
}

TEST_F(WebRequestTest, FormFieldsArriveDecoded) {
    const std::vector<FormField> fields = {
        {"quote", "she said \"hi\" & 'bye'"}, {"equation", "a=b&c=d"},     {"name", "Zoë Ünal 学生 🐝"},
        {"lines", "first\nsecond\r\nthird"},  {"plus and space", "1 + 1"}, {"empty", ""},
    };
    auto request = WebRequest::PostForm(server.Url("/echo"), fields);
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request).done);
    ASSERT_EQ(request->Status(), 200);
    const auto seen = received.Get();
    EXPECT_EQ(seen.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.params.size(), fields.size());
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(seen.get_param_value(field.name.c_str()), field.value);
    }
}

TEST_F(WebRequestTest, MultipartFileArrivesByteExact) {
    const std::string wav = Pattern(300 * 1024);
    auto request = WebRequest::PostMultipart(
        server.Url("/echo"), {FormField{"user", "child \"one\""}, FormFile{"audio", "audiofile.wav", "audio/wav", wav}});
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request).done);
    ASSERT_EQ(request->Status(), 200);
    const auto seen = received.Get();
    ASSERT_TRUE(seen.has_file("audio"));
    const auto file = seen.get_file_value("audio");
    EXPECT_EQ(file.filename, "audiofile.wav");
    EXPECT_EQ(file.content_type, "audio/wav");
    EXPECT_TRUE(file.content == wav) << "the file changed on the way (" << file.content.size() << " bytes)";
    EXPECT_EQ(seen.get_file_value("user").content, "child \"one\"");
}

TEST_F(WebRequestTest, RawBodyArrivesWithItsContentType) {
    const std::string json = "{\"email\":\"a@b.c\",\"bytes\":\"\\u0000\"}";
    auto request = WebRequest::PostRaw(server.Url("/echo"), json, "application/json");
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request).done);
    ASSERT_EQ(request->Status(), 200);
    const auto seen = received.Get();
    EXPECT_EQ(seen.body, json);
    EXPECT_EQ(seen.get_header_value("Content-Type"), "application/json");
}

TEST_F(WebRequestTest, TenMegabyteBodyArrivesIntact) {
    auto request = WebRequest::Get(server.Url("/large"));
    request->Send();
    const auto outcome = PumpUntilDone(*request);
    ASSERT_TRUE(outcome.done);
    ASSERT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Bytes().size(), large.size());
    EXPECT_TRUE(request->Bytes() == large);
    EXPECT_LT(outcome.longestPump, 200ms);
}

TEST_F(WebRequestTest, BodyOverTheLimitFails) {
    for (const char* path : {"/huge-declared", "/huge-chunked"}) {
        SCOPED_TRACE(path);
        auto request = WebRequest::Get(server.Url(path));
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request).done);
        EXPECT_EQ(request->Status(), 0);
        EXPECT_NE(request->Error().find("larger than 64 MB"), std::string::npos) << request->Error();
        EXPECT_TRUE(request->Bytes().empty());
    }
}

int ClosedPort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(sock, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    close(sock);
    return ntohs(address.sin_port);
}

TEST(WebRequestFailureTest, NoAnswerGivesStatusZeroAndErrorText) {
    struct Case {
        std::string url;
        std::string errorFragment;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "connect"},
        {"file:///etc/hostname", "file"},
        {"not a url", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request).done);
        EXPECT_EQ(request->Status(), 0);
        EXPECT_FALSE(request->Error().empty());
        EXPECT_NE(request->Error().find(c.errorFragment), std::string::npos) << request->Error();
        EXPECT_TRUE(request->Text().empty());
    }
}

TEST_F(WebRequestTest, TimeOutEndsASilentServerWithoutBlockingThePump) {
    auto request = WebRequest::Get(server.Url("/slow"));
    request->SetTimeout(1);
    request->Send();
    const auto outcome = PumpUntilDone(*request);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(request->Status(), 0);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    EXPECT_GE(outcome.elapsed, 900ms);
    EXPECT_LT(outcome.elapsed, 5s);  // the server would answer after 10 s
    EXPECT_LT(outcome.longestPump, 200ms);
}

TEST_F(WebRequestTest, AbortCompletesAtOnce) {
    auto request = WebRequest::Get(server.Url("/slow"));
    request->Send();
    WebClient::Pump();
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), 0);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(WebClient::ActiveCount(), 0);
}

// A control character in an address could end the request line early or make it another address.
TEST_F(WebRequestTest, AnAddressWithAControlCharacterIsNeverSent) {
    for (const std::string path : {"/headers\r\nX-Evil: 1", "/headers\n", "/head\x7f" "ers", "/headers\t"}) {
        auto request = WebRequest::Get(server.Url(path));
        request->Send();
        EXPECT_TRUE(request->IsDone()) << path;
        EXPECT_EQ(request->Status(), 0) << path;
        EXPECT_EQ(request->Error(), "the address holds a control character") << path;
        EXPECT_EQ(WebClient::ActiveCount(), 0) << path;
    }
}

TEST_F(WebRequestTest, DestroyingARunningRequestCancelsIt) {
    auto slow = WebRequest::Get(server.Url("/slow"));
    slow->Send();
    WebClient::Pump();
    EXPECT_EQ(WebClient::ActiveCount(), 1);
    slow.reset();
    EXPECT_EQ(WebClient::ActiveCount(), 0);
    // The pump goes on serving other requests.
    auto next = WebRequest::Get(server.Url("/status/200"));
    next->Send();
    ASSERT_TRUE(PumpUntilDone(*next).done);
    EXPECT_EQ(next->Status(), 200);
}

}  // namespace
