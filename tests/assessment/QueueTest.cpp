/*
 * Drives the upload queue against loopback servers and checks what is sent, what is answered, what
 * is stored and which files remain. A test usually writes a clip, adds an entry, runs frames until
 * results arrive, then inspects the server's requests, the queue and the log. A caller gets one
 * answer per entry, while a kept entry may be sent again later and report its score as a late
 * result. Restart() stands for a new run, in which the queue comes back from the preference store
 * without tokens. The server address has to be set before entries are added.
 */
#include <atomic>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>
#include <thread>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "CommTestSupport.h"
#include "assessment/KYQueueStore.h"
#include "assessment/ConnectionMonitor.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/net/Network.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/core/Log.h"
#include "host/util/DeviceInfo.h"
#include "host/util/DurableWriter.h"
#include "support/RefusingAddress.h"
#include "support/TempDir.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::SampleType;
using KrelbyLabs::SubmissionResult;

namespace {

// Builds a reply with one category, one word and one phone. The word and phone scores are written
// as text ("71.5", "64") while the category score is a number, so the client's parser has to
// accept both forms. The result id is "r-" plus the category, which lets a test tell whose answer
// it received.
std::string Answer(const std::string& category, int score) {
    return nlohmann::json{{"result_id", "r-" + category},
                          {"results",
                           {{{"category", category},
                             {"hypothesis_score", score},
                             {"target_transcription", "K AE T"},
                             {"word_breakdown",
                              {{{"word", category},
                                {"target_transcription", "K AE T"},
                                {"quality_score", "71.5"},
                                {"phone_breakdown", {{{"phone", "K"}, {"quality_score", "64"}}}}}}}}}}}
        .dump();
}

// Answers each upload with a score for its first category.
void ScoreFirstCategory(const httplib::Request& request, httplib::Response& response) {
    // The upload is a multipart form, so the category is read as a form part. With several
    // categories this takes the first one, and the reply scores just that one.
    response.set_content(Answer(request.get_file_value("category").content, 83), "application/json");
}

std::string LocalPath(const std::string& address) {
    return address.substr(7);
}

// A loopback server that reads each request off the socket itself and keeps its raw body, so a
// test sees the form exactly as it went over the wire; it answers every request with a score.
class RawBodyServer {
  public:
    // The port is left at 0, so the system picks a free one and getsockname() reads it back for
    // ApiUrl(). listen() comes before the thread starts, so a client can connect as soon as the
    // constructor returns, even if Serve() has not reached accept() yet.
    RawBodyServer() {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        listen(listener, 4);
        thread = std::thread([this] { Serve(); });
    }
    // Serve() blocks in accept(). Shutting the listener down makes that call fail, which ends its
    // loop, and join() then waits for the thread before the mutex and the body it uses are
    // destroyed.
    ~RawBodyServer() {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        thread.join();
    }

    std::string ApiUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/v1/"; }
    // Returns a copy made under the lock, because the server thread writes the body while the test
    // thread reads it.
    std::string Body() {
        std::lock_guard lock(mutex);
        return body;
    }

  private:
    void Serve() {
        // Handles one connection at a time. The loop step closes the client after Take() has
        // answered it, and a negative result from accept() ends the loop.
        for (int client; (client = accept(listener, nullptr, nullptr)) >= 0; close(client)) Take(client);
    }

    void Take(int client) {
        std::string received;
        char buffer[65536];
        // One read may deliver any part of a request, so the data is gathered until enough has
        // arrived. It returns false when the client closes or the read fails, which keeps the
        // loops below from spinning.
        auto readMore = [&] {
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<size_t>(n));
            return n > 0;
        };
        while (received.find("\r\n\r\n") == std::string::npos && readMore()) {
        }
        const size_t headerEnd = received.find("\r\n\r\n") + 4;
        std::string headers = received.substr(0, headerEnd);
        // Header names may come in any letter case, so they are lowered before the search. Only
        // this copy changes; the body is cut from the untouched bytes.
        std::transform(headers.begin(), headers.end(), headers.begin(), [](unsigned char c) { return std::tolower(c); });
        // A client that sends this header may hold its body back until it is told to go on.
        // Without the interim reply both sides could wait for each other.
        if (headers.find("expect: 100-continue") != std::string::npos) Send(client, "HTTP/1.1 100 Continue\r\n\r\n");
        // "content-length:" has 15 characters, so the number starts right after them; stoul()
        // skips the blank in front. The length decides where the body ends, since the client keeps
        // the connection open for the answer.
        const size_t length = std::stoul(headers.substr(headers.find("content-length:") + 15));
        while (received.size() < headerEnd + length && readMore()) {
        }
        {
            // The body is stored before the reply is sent. A test that has seen the result of the
            // upload can therefore rely on Body() being complete.
            std::lock_guard lock(mutex);
            body = received.substr(headerEnd, length);
        }
        const std::string answer = ::Answer("s", 90);
        // Announces that the connection closes, because Serve() takes one request per connection.
        // A client that tried to reuse it would find it gone.
        Send(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(answer.size()) + "\r\n\r\n" + answer);
    }

    static void Send(int client, const std::string& text) { EXPECT_EQ(write(client, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

    int listener = -1;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::string body;
};

// What a process started after a kill would read back from the preference file.
nlohmann::json StoredAfterAKill() {
    host::Prefs::Reload();
    auto stored = KrelbyLabs::KYQueueStore().Load();
    // A missing store becomes a null JSON value, whose size is 0. A test that expects entries then
    // fails on its size check instead of reading an empty optional.
    return stored ? stored->entries : nlohmann::json();
}

class QueueTest : public comm_test::CommTest {};

TEST_F(QueueTest, EntriesUploadOneAfterTheOtherAndAnswerInOrder) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    std::string first = WriteClip("first"), second = WriteClip("second");

    int32_t firstId = KYCommunicationsManager::AddToQueue(Entry(first, "s", SampleType::Phonic));
    auto keep = Entry(second, "sat");
    // The entries differ in this flag: the first clip is to vanish after its upload and the second
    // is to stay. Entry() asks for deletion by default, as the check on the first file shows.
    keep.deleteFileAfterUpload = false;
    int32_t secondId = KYCommunicationsManager::AddToQueue(keep);
    EXPECT_NE(firstId, secondId);

    ASSERT_TRUE(RunUntilResults(2));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].uploadId, firstId);
    EXPECT_EQ(got[1].uploadId, secondId);
    EXPECT_TRUE(got[0].success);
    EXPECT_EQ(got[0].responseCode, 200);
    EXPECT_EQ(got[0].resultId, "r-s");
    ASSERT_EQ(got[0].categories.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].categories[0].score, 83);
    EXPECT_FLOAT_EQ(got[0].categories[0].wordBreakdown.at(0).score, 71.5f);
    EXPECT_FLOAT_EQ(got[0].categories[0].wordBreakdown.at(0).phoneBreakdown.at(0).score, 64);
    EXPECT_EQ(got[1].subjects, std::vector<std::string>{"sat"});
    EXPECT_EQ(got[1].type, SampleType::Sentence);
    EXPECT_FALSE(std::filesystem::exists(LocalPath(first)));  // deleted after upload
    EXPECT_TRUE(std::filesystem::exists(LocalPath(second)));  // kept
    // Results and queue are checked together, because an entry that was answered but left in the
    // queue would be uploaded again.
    EXPECT_TRUE(KYCommunicationsManager::Instance().Queue().empty());
    EXPECT_FALSE(KYCommunicationsManager::Instance().IsUploading());
}

TEST_F(QueueTest, UploadSendsTheFormAndHeadersTheServiceExpects) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    CollectResults();
    auto phonic = Entry(WriteClip("phonic"), "s", SampleType::Phonic);
    phonic.subjects = {"s", "sat"};
    phonic.metadata = "extra";
    KYCommunicationsManager::AddToQueue(phonic);
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("word"), "sat", SampleType::Sentence));
    ASSERT_TRUE(RunUntilResults(2));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& first = requests[0];
    EXPECT_EQ(first.path, "/v1/speech/verification");
    EXPECT_EQ(first.get_header_value("x-app-key"), "test-app-key");
    EXPECT_EQ(first.get_header_value("user-agent"), KYCommunicationsManager::Instance().UserAgent());
    // The form parts sit in a multimap, and parts with the same name keep the order in which they
    // arrived. The collected list thus also proves that "s" was sent before "sat".
    auto [begin, end] = first.files.equal_range("category");
    std::vector<std::string> categories;
    for (auto it = begin; it != end; ++it) categories.push_back(it->second.content);
    EXPECT_EQ(categories, (std::vector<std::string>{"s", "sat"}));
    EXPECT_EQ(first.get_file_value("metadata").content, "extra");
    EXPECT_EQ(first.get_file_value("category_type").content, "phonics");
    EXPECT_EQ(first.get_file_value("user_token").content, "child-token-0123456789");
    auto file = first.get_file_value("file");
    EXPECT_EQ(file.filename, "audiofile.wav");
    EXPECT_EQ(file.content_type, "audio/wav");
    EXPECT_EQ(file.content.substr(0, 4), "RIFF");

    EXPECT_FALSE(requests[1].has_file("category_type"));  // a word is not a phonic
    // The second entry was given no metadata. The part is then left out of the form altogether
    // instead of being sent with empty content.
    EXPECT_FALSE(requests[1].has_file("metadata"));
}

TEST_F(QueueTest, TheVerificationFormGoesOutInItsFixedOrder) {
    // The other server hands over parts sorted by name, which hides the order on the wire. This
    // one keeps the raw bytes, so the order can be read from the body.
    RawBodyServer server;
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    auto entry = Entry(WriteClip("ordered"), "s", SampleType::Phonic);
    entry.subjects = {"s", "sat"};
    entry.metadata = "extra";
    KYCommunicationsManager::AddToQueue(entry);
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_TRUE(got[0].success);

    const std::string body = server.Body();
    std::vector<std::string> names;
    // The pattern itself contains a closing bracket followed by a quote, which would end a plain
    // raw string. The delimiter "re" prevents that. The group captures the part name up to the
    // next quote.
    const std::regex part(R"re(Content-Disposition: form-data; name="([^"]+)")re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), part); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"category", "category", "metadata", "file", "category_type", "user_token"}));
}

TEST_F(QueueTest, UserAgentNamesHostDeviceAndApp) {
    KrelbyLabs::KYSettings::SetAppId("zibbo-test");
    KrelbyLabs::KYSettings::SetVersion("9.8");
    const std::string& agent = KYCommunicationsManager::Instance().UserAgent();
    EXPECT_TRUE(agent.ends_with(") zibbo-test/9.8")) << agent;
    // The text starts with product and version, then a bracketed section, and ends with the app id
    // and version set above. The count below makes sure that the bracketed section opens no second
    // bracket.
    EXPECT_TRUE(agent.starts_with(host::DeviceInfo::ProductToken() + "/" + host::DeviceInfo::ProductVersion() + " ("));
    EXPECT_EQ(std::count(agent.begin(), agent.end(), '('), 1);
}

// One way for an upload to go wrong, and what must follow. An expectedCode of 0 means that no HTTP
// answer was received. `kept` separates failures that may pass, where clip and entry stay, from
// final ones, where both are removed.
struct FailureCase {
    const char* what;
    int status;  // answered by the scripted server; 0: see the flags
    std::string body;
    bool refuse = false;  // nothing listens
    bool stall = false;   // answers after the request time-out
    int expectedCode = 0;
    std::string expectedLog;
    bool kept = false;  // stays queued with its clip and is tried again
};

class QueueFailureTest : public comm_test::CommTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QueueFailureTest, FailedUploadIsLoggedAndAnsweredAndTheQueueGoesOn) {
    const auto& c = GetParam();
    // Makes just the first request fail: exchange(false) returns the old value and clears it in
    // one step. In the refused case the first upload goes to another address and never arrives
    // here, so this server must score from its first request on.
    std::atomic<bool> failNext = !c.refuse;
    comm_test::ScriptedServer server([&](const httplib::Request& request, httplib::Response& response) {
        if (!failNext.exchange(false)) return ScoreFirstCategory(request, response);
        // 1.6 seconds is longer than the request time-out of 1 set below, so the client gives up
        // first and reports code 0 although the server does answer in the end.
        if (c.stall) std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        response.status = c.status;
        response.set_content(c.body, "text/html");
    });
    KrelbyLabs::KYSettings::SetApiURL(c.refuse ? zibbo::testsupport::RefusingUrl("/v1/") : server.ApiUrl());
    KrelbyLabs::KYSettings::SetRequestTimeout(1);
    host::LogCapture log;
    auto& got = CollectResults();

    std::string failing = WriteClip("failing");
    KYCommunicationsManager::AddToQueue(Entry(failing, "cat"));
    ASSERT_TRUE(RunUntilResults(1)) << c.what;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].success) << c.what;
    EXPECT_EQ(got[0].responseCode, c.expectedCode) << c.what;
    EXPECT_TRUE(log.Contains(c.expectedLog)) << c.what << ": " << log.All().substr(0, 3000);
    // Clip, queue entry and retry flag must agree. A kept entry without its file could not be sent
    // again, and a file without an entry would stay behind.
    EXPECT_EQ(std::filesystem::exists(LocalPath(failing)), c.kept) << c.what;
    EXPECT_EQ(KYCommunicationsManager::Instance().Queue().size(), c.kept ? 1u : 0u) << c.what;
    EXPECT_EQ(KYCommunicationsManager::HasUploadsToRetry(), c.kept) << c.what;
    // Failures with another code carry the text N\A as their result id; the doubled backslash is
    // one character. Replies with code 200 but unusable content are left out of this check.
    if (c.expectedCode != 200) {
        EXPECT_EQ(got[0].resultId, "N\\A");
    }

    // The app goes on: the next clip uploads at once, and a kept one follows after its pause
    // without a second answer (its caller already had one).
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    // The kept entry is still waiting for its pause, so the second result must belong to the new
    // clip.
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("next"), "sat"));
    ASSERT_TRUE(RunUntilResults(2)) << c.what;
    EXPECT_TRUE(got[1].success) << c.what;
    EXPECT_EQ(got[1].subjects, std::vector<std::string>{"sat"});
    // Waits for the retry of a kept entry as well. By then this server scores everything, so the
    // queue empties and the failing clip is removed in all cases.
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(LocalPath(failing))) << c.what;
    // The retry succeeded, yet the number of answers is still two. A third would reach a caller
    // who has already dealt with the failure.
    EXPECT_EQ(got.size(), 2u) << c.what;
}

// The split between kept and dropped follows from the flags: 401, 500, 502, a time-out and a
// refused connection keep the entry. 400, 404 and a 200 whose content cannot be used drop it,
// since sending the same clip again is not expected to help.
INSTANTIATE_TEST_SUITE_P(
    Answers, QueueFailureTest,
    ::testing::Values(
        FailureCase{"server error", 500, "oops", false, false, 500, " - code: 500  Internal server error, oops", true},
        FailureCase{"refused token", 401, "nope", false, false, 401,
                    " - code: 401  Incorrect username or password, nope", true},
        FailureCase{"time-out", 200, "{}", false, true, 0, " - code: 0  no answer (", true},
        FailureCase{"connection refused", 0, "", true, false, 0, " - code: 0  no answer (", true},
        FailureCase{"bad request", 400, "bad", false, false, 400,
                    " - code: 400  The request cannot be fulfilled due to bad syntax, bad"},
        FailureCase{"not found", 404, "", false, false, 404, " - code: 404  Requested resource not found, "},
        FailureCase{"malformed JSON", 200, "{\"results\": [", false, false, 200,
                    "KY communications manager: Error parsing response JSON; {\"results\": ["},
        FailureCase{"HTML error page", 502, "<html><body>Bad gateway</body></html>", false, false, 502,
                    " - code: 502  Unknown HTTP error, <html><body>Bad gateway</body></html>", true},
        FailureCase{"10 MB body", 200, std::string(10 * 1024 * 1024, 'x'), false, false, 200,
                    "Error parsing response JSON; xxxx"},
        FailureCase{"empty 200", 200, "", false, false, 200, " Uploading queued items"},
        FailureCase{"JSON but not an object", 200, "[1, 2]", false, false, 200, "Error parsing response JSON; [1, 2]"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "10 MB body" becomes "10_MB_body". Two descriptions that differ only in such
        // characters would collide.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST_F(QueueTest, AFailedEntryIsTriedAgainAfterAGrowingPauseAndAnsweredOnce) {
    comm_test::ScriptedServer server([](const auto&, httplib::Response& response) { response.status = 503; });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("busy"), "cat"));
    // The app's clock when the first answer came and when each later request had reached the server
    // (seen no later than its answer, so each pause is at least the gap measured from it).
    double answered = 0;
    // Holds the times of the second and third requests only. The first request belongs to the
    // answer whose time is kept in `answered`.
    std::vector<double> seen;
    ASSERT_TRUE(host.RunUntilReal(
        [&] {
            const double now = host::GameClock::RealTimeSinceStartup();
            if (answered == 0 && !got.empty()) answered = now;
            // The extra 1 skips the first request. With two requests and nothing recorded, 2 > 1
            // adds the first time; the next is added when the third request appears, as 3 > 2.
            if (server.Requests().size() > seen.size() + 1) seen.push_back(now);
            return seen.size() == 2;
        },
        30));
    EXPECT_GE(seen[0] - answered, KYCommunicationsManager::FirstRetrySeconds);
    // The second pause must be at least twice the first, which shows that it grows. Only lower
    // bounds are checked, so a slow machine cannot fail the test.
    EXPECT_GE(seen[1] - seen[0], 2 * KYCommunicationsManager::FirstRetrySeconds);
    EXPECT_EQ(got.size(), 1u);
    // The server kept refusing with 503 for three requests, but the caller heard of it once and
    // the entry is still queued for another try.
    EXPECT_EQ(got[0].responseCode, 503);
    EXPECT_EQ(KYCommunicationsManager::Instance().Queue().size(), 1u);
}

// A child's new recording is scored first: an entry whose caller waits goes before a kept one that
// is due again, which would otherwise hold the slot for up to a whole time-out.
TEST_F(QueueTest, ANewEntryGoesBeforeARetryThatIsDue) {
    std::atomic<bool> failFirst = true;
    comm_test::ScriptedServer server([&](const httplib::Request& request, httplib::Response& response) {
        // The cast to void lets the lambda set the status and leave in one statement, as its
        // return type is void.
        if (failFirst.exchange(false)) return void(response.status = 503);
        ScoreFirstCategory(request, response);
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("kept"), "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    // Ends the pause of the kept entry. No frame runs before the next entry is added, so both are
    // ready when the queue next chooses, and the order of sending shows its preference.
    KYCommunicationsManager::RetryUploadsNow();
    const int32_t fresh = KYCommunicationsManager::AddToQueue(Entry(WriteClip("fresh"), "dog"));
    ASSERT_TRUE(RunUntilResults(2));
    EXPECT_EQ(got[1].uploadId, fresh);
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    // Request 0 was the refused "cat". Request 1 must be the new entry, although the older one was
    // due as well.
    EXPECT_EQ(requests[1].get_file_value("category").content, "dog");
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20))
        << "the kept entry still goes after it";
}

TEST_F(QueueTest, TheNetworkComingBackSendsWaitingEntriesAtOnce) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    // The first attempt has to fail without reaching the scripted server, so that the single
    // request counted at the end can only be the one sent after the network came back.
    KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
    auto& canvas = host::HostObject::Create("Canvas");
    canvas.AddComponent<host::GraphicRaycaster>();
    // The monitor pings the loopback address, so the test does not depend on an outside network.
    canvas.AddComponent<KrelbyLabs::ConnectionMonitor>().pingAddress = "127.0.0.1";
    // The forced state is shared by the whole process. The destructor clears it on every way out,
    // including a failed ASSERT, so later tests see the real network.
    struct Reachability {
        ~Reachability() { host::Network::SetForcedReachability(std::nullopt); }
    } restore;
    auto& got = CollectResults();
    std::string clip = WriteClip("offline");
    KYCommunicationsManager::AddToQueue(Entry(clip, "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_EQ(got[0].responseCode, 0);
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    // The monitor needs frames to notice that the network is gone. Only then is the switch back to
    // reachable a change that it can act on.
    host.RunFrames(3);
    ASSERT_TRUE(KYCommunicationsManager::HasUploadsToRetry());

    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    const double back = host::GameClock::RealTimeSinceStartup();
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    // The queue must be empty at least a second before the normal pause would have ended. A retry
    // that merely followed its timer would take too long and fail here.
    EXPECT_LT(host::GameClock::RealTimeSinceStartup() - back, KYCommunicationsManager::FirstRetrySeconds - 1)
        << "before the pause would end";
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(LocalPath(clip)));
}

TEST_F(QueueTest, TheQueueDropsItsOldestEntriesBeyondItsLimits) {
    KrelbyLabs::KYSettings::SetApiURL("http://127.0.0.1:9/v1/");
    auto& got = CollectResults();
    // The first limit counts entries and the second bytes. One gibibyte is far more than these
    // clips take, so only the count of 3 decides here.
    KYCommunicationsManager::SetLimits({3, 1024 * 1024 * 1024});
    std::vector<std::string> clips;
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        clips.push_back(WriteClip("c" + std::to_string(i)));
        ids.push_back(KYCommunicationsManager::AddToQueue(Entry(clips.back(), "w" + std::to_string(i))));
    }
    host::LogCapture log;
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 3u);
    // Adding the fourth entry pushes out the first, so ids[1] is now at the front and the others
    // keep their order.
    EXPECT_EQ(queue[0].uploadId, ids[1]);
    // File work is handed to a writer and may still be under way. Flushing first makes sure that
    // the check on the deleted clip does not run too early.
    host::DurableWriter::Flush();
    EXPECT_FALSE(std::filesystem::exists(LocalPath(clips[0])));
    EXPECT_EQ(StoredAfterAKill().size(), 3u);
    // Its caller was still waiting: it hears that the queue was full, before the others' answers.
    ASSERT_TRUE(RunUntilResults(4));
    // Four answers are expected for three queued entries, because the dropped one is answered too.
    // Its answer needs no request, which is why it can come first.
    EXPECT_EQ(got[0].uploadId, ids[0]);
    EXPECT_EQ(got[0].error, "The upload queue is full");

    // The clips' bytes count too; entries restored from an earlier run fall under the same limit.
    Restart();
    // Now the count of 100 is out of reach and the bytes decide. The limit is twice the size of
    // one clip; with three clips of that size waiting, the oldest has to go and two remain.
    KYCommunicationsManager::SetLimits({100, std::filesystem::file_size(LocalPath(clips[1])) * 2});
    queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].uploadId, ids[2]);
    host::DurableWriter::Flush();
    EXPECT_FALSE(std::filesystem::exists(LocalPath(clips[1])));
}

// The cap never drops the entry being sent, nor the child's newest recording: the oldest waiting
// one goes, and with nothing else to drop the queue stays one over until the upload ends.
TEST_F(QueueTest, TheCapSparesTheEntryInFlightAndTheNewestAndDropsTheOldestWaiting) {
    // Shared between the test thread and the server's handler, hence atomic. While it is false the
    // handler holds its reply, which keeps the first upload in flight for as long as the test
    // needs.
    std::atomic<bool> release = false;
    comm_test::ScriptedServer server([&](const httplib::Request& request, httplib::Response& response) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ScoreFirstCategory(request, response);
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    KYCommunicationsManager::SetLimits({1, 1024 * 1024 * 1024});
    const auto ids = [] {
        std::vector<int32_t> queued;
        for (const auto& entry : KYCommunicationsManager::Instance().Queue()) queued.push_back(entry.uploadId);
        return queued;
    };
    const int32_t sending = KYCommunicationsManager::AddToQueue(Entry(WriteClip("sending"), "sat"));
    // The request is recorded while its handler is still waiting, so a count of 1 proves that the
    // entry has been sent and not yet answered. Adding more entries before that would test a
    // different case.
    ASSERT_TRUE(host.RunUntilReal([&] { return server.Requests().size() == 1; }, 10));

    const int32_t waiting = KYCommunicationsManager::AddToQueue(Entry(WriteClip("waiting"), "pin"));
    // The limit is 1, but both entries are protected: one is being sent and the other was just
    // added. The queue therefore holds two for now.
    EXPECT_EQ(ids(), (std::vector<int32_t>{sending, waiting})) << "neither the one in flight nor the newest";
    const int32_t newest = KYCommunicationsManager::AddToQueue(Entry(WriteClip("newest"), "tap"));
    // With a third entry, "waiting" is neither in flight nor the newest, so it is the one that can
    // go. The queue is back to two entries.
    EXPECT_EQ(ids(), (std::vector<int32_t>{sending, newest}));

    // Lets the held reply go out, and the newest entry can then take its turn. Three answers
    // follow: two scores and one for the dropped entry.
    release = true;
    ASSERT_TRUE(RunUntilResults(3));
    // Answers are looked up by id, since this test makes no claim about the order in which the
    // dropped entry and the others are reported.
    std::map<int32_t, SubmissionResult> answers;
    for (const auto& result : got) answers[result.uploadId] = result;
    EXPECT_EQ(answers[waiting].error, "The upload queue is full");
    EXPECT_TRUE(answers[sending].success);
    EXPECT_TRUE(answers[newest].success);
}

TEST_F(QueueTest, HugeAnswersAreShortenedInTheLog) {
    comm_test::ScriptedServer server([](const auto&, httplib::Response& response) {
        response.status = 500;
        response.set_content(std::string(10 * 1024 * 1024, 'y'), "text/plain");
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    host::LogCapture log;
    CollectResults();
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("big"), "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_EQ(results[0].rawResponse.size(), 10u * 1024 * 1024);  // the result keeps the whole body
    // The shortened line ends with the full size of the body: 10 * 1024 * 1024 = 10485760 bytes.
    // The loop below makes sure that no other line carries the long text either.
    EXPECT_TRUE(log.Contains("... (10485760 bytes)"));
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 5000u);
}

TEST_F(QueueTest, TokenEchoedByTheServerIsMaskedInTheLog) {
    comm_test::ScriptedServer server([](const httplib::Request& request, httplib::Response& response) {
        response.status = 401;
        // The reply repeats the token it received, so it can enter the log through the error text
        // and not only through the client's own messages.
        response.set_content("unknown token " + request.get_file_value("user_token").content, "text/plain");
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    host::LogCapture log;
    CollectResults();
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("echo"), "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_TRUE(log.Contains("unknown token ***"));
    // Searches the whole log, because masking one line would not help if another still showed the
    // token.
    EXPECT_EQ(log.All().find("child-token-0123456789"), std::string::npos);
}

TEST_F(QueueTest, AnswerWithoutUrlOrResultsIsASuccessWithNoCategories) {
    comm_test::ScriptedServer server([](const auto&, httplib::Response& response) {
        // Only the result id is present. Missing fields must read as empty values and not turn a
        // 200 answer into a failure.
        response.set_content(R"({"result_id": "abc"})", "application/json");
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("plain"), "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_TRUE(got[0].success);
    EXPECT_EQ(got[0].resultId, "abc");
    EXPECT_TRUE(got[0].audioUrl.empty());
    EXPECT_TRUE(got[0].categories.empty());
}

// The service may say why a clip scored nothing; a reason it does not give (or gives as something
// other than text) is unknown.
TEST_F(QueueTest, EachCategoryKeepsTheReasonTheServiceGaveForItsScore) {
    comm_test::ScriptedServer server([](const auto&, httplib::Response& response) {
        response.set_content(nlohmann::json{{"result_id", "r"},
                                            {"results",
                                             {{{"category", "cat"}, {"hypothesis_score", 0}, {"failure_reason", "no_speech"}},
                                              {{"category", "dog"}, {"hypothesis_score", 0}, {"failure_reason", "noise"}},
                                              {{"category", "hat"}, {"hypothesis_score", 91}}}}}
                                 .dump(),
                             "application/json");
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("quiet"), "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    ASSERT_EQ(got[0].categories.size(), 3u);
    EXPECT_EQ(got[0].categories[0].failureReason, "no_speech");
    EXPECT_EQ(got[0].categories[1].failureReason, "noise");
    // The third category has no reason in the reply, so the field is an empty string. It still has
    // its score of 91, which shows that a missing reason does not spoil the rest.
    EXPECT_EQ(got[0].categories[2].failureReason, "");
    EXPECT_FLOAT_EQ(got[0].categories[2].score, 91);
}

// A recording whose first answer was a failure is scored once the service is back: the score comes
// as a late result (its caller took the failure and went on), for the child who made it; so does
// the score of an entry queued before a restart.
TEST_F(QueueTest, AScoreAfterAFailureOrARestartComesAsALateResultForItsChild) {
    // The test thread switches the service between failing and scoring while the server's handler
    // reads the value, so it is atomic.
    std::atomic<int> status = 503;
    comm_test::ScriptedServer server([&](const httplib::Request& request, httplib::Response& response) {
        response.status = status;
        if (status == 200) ScoreFirstCategory(request, response);
    });
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto& got = CollectResults();
    std::vector<SubmissionResult> late;
    // Kept as a function because the test listens twice: once at the start and again after
    // Restart(). The returned listener is held in a variable so that it stays in place while
    // frames run.
    auto listenLate = [&] {
        return KYCommunicationsManager::OnLateResult.Listen([&](SubmissionResult result) { late.push_back(result); });
    };
    auto lateListener = listenLate();
    const int32_t kept = KYCommunicationsManager::AddToQueue(Entry(WriteClip("kept"), "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_EQ(got[0].responseCode, 503);
    EXPECT_EQ(got[0].userName, "Anna");
    // The service has to be back before the retry is triggered. In the other order the attempt
    // could meet a 503 again and start a longer pause.
    status = 200;
    KYCommunicationsManager::RetryUploadsNow();
    ASSERT_TRUE(host.RunUntilReal([&] { return !late.empty(); }, 20));
    EXPECT_EQ(got.size(), 1u) << "the caller had its one answer";
    EXPECT_EQ(late[0].uploadId, kept);
    EXPECT_EQ(late[0].userName, "Anna");
    ASSERT_EQ(late[0].categories.size(), 1u);
    EXPECT_FLOAT_EQ(late[0].categories[0].score, 83);

    status = 503;
    // The service fails again, so this entry gets its one answer but stays in the queue. That
    // leaves something to restore after the restart.
    const int32_t restored = KYCommunicationsManager::AddToQueue(Entry(WriteClip("restored"), "dog"));
    ASSERT_TRUE(RunUntilResults(2));
    Restart();
    // Removes the late result of the first half, so that late[0] below can only be the restored
    // entry.
    late.clear();
    lateListener = listenLate();
    status = 200;
    // Tokens are not stored with the queue, so the restored entry cannot be sent until the
    // resolver supplies one for the child.
    KYCommunicationsManager::SetTokenResolver([](const std::string&) { return "child-token-0123456789"; });
    KYCommunicationsManager::Instance();
    ASSERT_TRUE(host.RunUntilReal([&] { return !late.empty(); }, 20));
    EXPECT_EQ(late[0].uploadId, restored);
    EXPECT_EQ(late[0].subjects, std::vector<std::string>{"dog"});
}

TEST_F(QueueTest, UnreadableFileIsAnsweredAsFailedAndLeavesTheQueue) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    host::LogCapture log;
    auto& got = CollectResults();
    // The address lies inside the data folder, so the failure is about the missing file and not
    // about a forbidden place.
    std::string missing = "file://" + host::Paths::DataDir().string() + "/missing.wav";
    KYCommunicationsManager::AddToQueue(Entry(missing, "cat"));
    EXPECT_TRUE(got.empty()) << "the answer comes after AddToQueue has returned";
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("present"), "sat"));
    ASSERT_TRUE(RunUntilResults(2));
    EXPECT_FALSE(got[0].success);
    EXPECT_EQ(got[0].responseCode, 0);
    EXPECT_TRUE(log.Contains("KY communications manager: File not found at " + missing));
    // The second entry shows that a file that cannot be read does not block the ones behind it.
    // Both are gone from the queue at the end, since a missing clip is not worth another try.
    EXPECT_TRUE(got[1].success);
    EXPECT_TRUE(KYCommunicationsManager::Instance().Queue().empty());
}

TEST_F(QueueTest, AFileOutsideTheDataFolderIsNeverSent) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    // A separate temporary folder, so the file exists and can be read. Its location alone must be
    // the reason for the refusal.
    zibbo::testsupport::TempDir elsewhere;
    const std::string secret = elsewhere.Path() + "/private.wav";
    ASSERT_TRUE(host::Paths::WriteFileAtomic(secret, "not for the service"));
    auto& got = CollectResults();
    KYCommunicationsManager::AddToQueue(Entry("file://" + secret, "cat"));
    ASSERT_TRUE(RunUntilResults(1));
    EXPECT_FALSE(got[0].success);
    EXPECT_TRUE(server.Requests().empty());
    // Entry() asks for deletion after the upload, but a refused file must not be touched.
    // Otherwise a queue entry could be used to delete files outside the data folder.
    EXPECT_TRUE(std::filesystem::exists(secret));
}

TEST_F(QueueTest, EntryWithoutTokenWaitsWithoutHoldingUpTheOthers) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    host::LogCapture log;
    auto& got = CollectResults();
    std::string waiting = WriteClip("waiting");
    // The last argument is the token. Leaving it empty makes the entry unsendable for now, and
    // nothing else about it differs from a normal one.
    KYCommunicationsManager::AddToQueue(Entry(waiting, "cat", SampleType::Sentence, ""));
    EXPECT_TRUE(got.empty()) << "the answer comes after AddToQueue has returned";
    KYCommunicationsManager::AddToQueue(Entry(WriteClip("ready"), "sat"));
    ASSERT_TRUE(RunUntilResults(2));
    // The caller of the token-less entry gets its answer first; the entry stays for later.
    EXPECT_FALSE(got[0].success);
    EXPECT_TRUE(log.Contains("KY communications manager: User token not provided."));
    EXPECT_TRUE(got[1].success);
    EXPECT_EQ(got[1].subjects, std::vector<std::string>{"sat"});
    // The answer did not remove the entry: only the sent one has left the queue, and the one
    // without a token is still there.
    ASSERT_EQ(KYCommunicationsManager::Instance().Queue().size(), 1u);

    // Once the token is known the entry uploads; its caller already had its answer, so none follows.
    KYCommunicationsManager::SetTokenResolver(
        [](const std::string& name) { return name == "Anna" ? "anna-token-123456" : ""; });
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests().back().get_file_value("user_token").content, "anna-token-123456");
    // A few more frames give an unwanted third answer the chance to arrive before the count is
    // checked.
    host.RunFrames(5);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(LocalPath(waiting)));
}

TEST_F(QueueTest, QueueIsStoredOnEveryChange) {
    KrelbyLabs::KYSettings::SetApiURL("http://127.0.0.1:9/v1/");  // never reached within this test
    std::string address = WriteClip("stored");
    auto entry = Entry(address, "cat");
    entry.metadata = "m";
    int32_t id = KYCommunicationsManager::AddToQueue(entry);
    // Reads the store right after the entry was added, without running a frame, so the entry must
    // have been saved within AddToQueue() itself.
    auto stored = StoredAfterAKill();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("path"), "stored.wav") << "relative to the data folder";
    EXPECT_EQ(stored[0].at("uploadId"), std::to_string(id));
    // Ids, types and flags are stored as text, not as JSON numbers or booleans. A change of these
    // forms would make queues from earlier runs unreadable.
    EXPECT_EQ(stored[0].at("type"), "3");
    EXPECT_EQ(stored[0].at("username"), "Anna");
    EXPECT_EQ(stored[0].at("metadata"), "m");
    EXPECT_EQ(stored[0].at("delete"), "True");
    EXPECT_EQ(stored[0].at("subjects"), nlohmann::json::array({"cat"}));
    EXPECT_EQ(stored.dump().find("child-token"), std::string::npos);
    // Looks at the stored preference text itself as well, because the parsed entries would not
    // show a token that was written somewhere else in it.
    EXPECT_EQ(host::Prefs::GetString("KYQueue.1").find("child-token"), std::string::npos);
}

TEST_F(QueueTest, TheStoredQueueFollowsEveryChangeAcrossFolds) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    // Anna's entries have no token and stay; Ben's get one and leave once scored. Hundreds of
    // changes pass several folds of the journal into the stored text.
    std::vector<int32_t> annas;
    for (int i = 0; i < 150; ++i) {
        auto entry = Entry(WriteClip("w" + std::to_string(i)), "w", SampleType::Sentence, "");
        // Odd numbers go to Ben and even ones to Anna, so 150 entries give 75 each, mixed
        // throughout the queue. Removing Ben's entries therefore takes them from between Anna's
        // and not from one end.
        entry.userName = i % 2 ? "Ben" : "Anna";
        int32_t id = KYCommunicationsManager::AddToQueue(entry);
        if (i % 2 == 0) annas.push_back(id);
    }
    KYCommunicationsManager::SetTokenResolver(
        [](const std::string& name) { return name == "Ben" ? "ben-token-123456" : ""; });
    // Only Ben's 75 entries get a token, so the queue stops shrinking at Anna's 75. With 150
    // additions and 75 removals the store goes through at least 225 changes.
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().size() == 75; }, 30));
    EXPECT_EQ(server.Requests().size(), 75u);

    auto stored = StoredAfterAKill();
    ASSERT_EQ(stored.size(), annas.size());
    // Compares position by position, so an entry that was lost, doubled or moved during the many
    // rewrites would show up, and not just a wrong total.
    for (size_t i = 0; i < annas.size(); ++i) EXPECT_EQ(stored[i].at("uploadId"), std::to_string(annas[i])) << i;
}

TEST_F(QueueTest, EveryEntryHasItsOwnIdKeptAcrossRestarts) {
    KrelbyLabs::KYSettings::SetApiURL("http://127.0.0.1:9/v1/");
    // A retry of the same word saves to the same path.
    std::string address = WriteClip("same");
    // Both entries share path, word and type, so an id derived from any of these would be the same
    // for both. The empty token keeps them in the queue over the restart.
    int32_t first = KYCommunicationsManager::AddToQueue(Entry(address, "cat", SampleType::Sentence, ""));
    int32_t second = KYCommunicationsManager::AddToQueue(Entry(address, "cat", SampleType::Sentence, ""));
    EXPECT_NE(first, second);
    Restart();
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].uploadId, first);
    EXPECT_EQ(queue[1].uploadId, second);
    // Ids given after a restart are new too.
    int32_t third = KYCommunicationsManager::AddToQueue(Entry(WriteClip("later"), "cat", SampleType::Sentence, ""));
    // The counter must not start over in a new run, or a new entry could take the id of a restored
    // one and its caller would receive the wrong answer.
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(QueueTest, RestoredEntriesWithSharedOrMissingIdsGetTheirOwn) {
    // Earlier versions took the id from a hash of the path, so two entries could share one.
    auto stored = nlohmann::json::array();
    for (const char* name : {"a", "b", "c"}) {
        auto entry = Entry(WriteClip(name), name);
        // All three entries are stored with the id 77, and the third then loses its id below. This
        // covers a shared id and a missing one in a single restore.
        entry.uploadId = 77;
        stored.push_back(KrelbyLabs::KYQueueStore::ToJson(entry));
    }
    stored[2].erase("uploadId");
    KrelbyLabs::KYQueueStore::Save(stored);
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 3u);
    // The first entry with an id keeps it. The second, with the same number, and the third, with
    // none, each get a new one, so the set below holds three.
    EXPECT_EQ(queue[0].uploadId, 77);
    std::set<int32_t> ids{queue[0].uploadId, queue[1].uploadId, queue[2].uploadId};
    EXPECT_EQ(ids.size(), 3u);
    // The new id has been written back to the store. Otherwise another restart could hand out a
    // different one for the same entry.
    EXPECT_EQ(StoredAfterAKill()[1].at("uploadId"), std::to_string(queue[1].uploadId));
}

TEST_F(QueueTest, MalformedStoredElementsAreDroppedWithAWarning) {
    auto good = KrelbyLabs::KYQueueStore::ToJson(Entry(WriteClip("good"), "cat"));
    auto numberPath = good;
    numberPath["path"] = 42;
    auto noPath = good;
    noPath.erase("path");
    // Five elements, of which one is usable: a path that is a number, a bare number, the good
    // entry, an object without a path and a bare string. This explains the 4 dropped and the 1
    // restored below.
    KrelbyLabs::KYQueueStore::Save(nlohmann::json::array({numberPath, 7, good, noPath, "text"}));
    // The capture has to start before Instance(), because the queue is restored and the messages
    // are logged when the manager is created.
    host::LogCapture log;
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 1u);
    // The queue holds a full address while the store holds a path relative to the data folder.
    // StoredAddress() converts the first into the second for the comparison.
    EXPECT_EQ(host::Paths::StoredAddress(queue[0].path), good["path"]);
    EXPECT_TRUE(log.Contains("KY communications manager: Dropped 4 stored queue elements that are not entries"));
    EXPECT_TRUE(log.Contains("KY communications manager:  1 items restored to queue"));
    // The cleaned queue has replaced the stored one, so the damaged elements are not met again in
    // the next run.
    EXPECT_EQ(StoredAfterAKill().size(), 1u);
}

TEST_F(QueueTest, RestoredQueueComesBackInOrderAndWaitsForItsTokens) {
    KrelbyLabs::KYSettings::SetApiURL("http://127.0.0.1:9/v1/");
    // Three entries stored by an earlier run whose server never answered.
    auto stored = nlohmann::json::array();
    std::vector<std::string> addresses;
    for (int i = 0; i < 3; ++i) {
        addresses.push_back(WriteClip("old" + std::to_string(i)));
        auto entry =
            Entry(addresses.back(), "w" + std::to_string(i), i == 1 ? SampleType::Phonic : SampleType::Sentence);
        entry.uploadId = 11 + i;
        // The third entry is stored with the flag off, and its text is then replaced by "TRUE".
        // The flag can be on after the restore only if that spelling was understood.
        entry.deleteFileAfterUpload = i != 2;
        if (i == 0) entry.metadata = "meta";
        stored.push_back(KrelbyLabs::KYQueueStore::ToJson(entry));
    }
    stored[2]["delete"] = "TRUE";  // any letter case
    KrelbyLabs::KYQueueStore::Save(stored);

    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    host::LogCapture log;
    auto& got = CollectResults();
    auto queue = KYCommunicationsManager::Instance().Queue();
    EXPECT_TRUE(log.Contains("KY communications manager:  3 items restored to queue"));
    ASSERT_EQ(queue.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(queue[i].path, addresses[i]);
        EXPECT_EQ(queue[i].uploadId, 11 + i);
        EXPECT_EQ(queue[i].subjects, std::vector<std::string>{"w" + std::to_string(i)});
        EXPECT_EQ(queue[i].userName, "Anna");
        // No token comes back, since none is written to the store. This is why the entries have to
        // wait for the resolver further down.
        EXPECT_TRUE(queue[i].userToken.empty());
    }
    EXPECT_EQ(queue[0].metadata, "meta");
    EXPECT_EQ(queue[1].type, SampleType::Phonic);
    EXPECT_TRUE(queue[2].deleteFileAfterUpload);

    // Without profiles nobody is answered and nothing is sent.
    host.RunFrames(30);
    // The thirty frames give the queue time to do something wrong. These callers belonged to an
    // earlier run, so a failure reported now would reach somebody who asked for nothing.
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(server.Requests().empty());

    // Once the profiles know the child they upload in order; nobody of this run waits for their answers.
    KYCommunicationsManager::SetTokenResolver([](const std::string&) { return std::string("anna-token-123456"); });
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // The order of the requests matches the order in the store, so a restart does not change whose
    // turn it is.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i].get_file_value("category").content, "w" + std::to_string(i));
    EXPECT_TRUE(got.empty());
}

TEST_F(QueueTest, AfterARestartACallerGetsTheAnswerForItsOwnEntry) {
    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    std::string earlier = WriteClip("earlier");
    KYCommunicationsManager::AddToQueue(Entry(earlier, "old", SampleType::Sentence, ""));
    Restart();
    // The profiles come in later: the restored entry is ready when the lesson's entry is added.
    bool profilesLoaded = false;
    // Captures the flag by reference, so the same resolver first knows no token and later returns
    // one. This imitates profiles that finish loading after the queue was restored.
    KYCommunicationsManager::SetTokenResolver(
        [&](const std::string&) { return profilesLoaded ? "anna-token-123456" : ""; });
    host.RunFrames(5);
    // No frame runs between this and adding the new entry, so both are ready at the same time. The
    // awaited one must still go first.
    profilesLoaded = true;

    // As the lesson does: subscribe just before adding, take the first answer, unsubscribe.
    std::optional<SubmissionResult> answer;
    // Declared before the subscription because the handler needs it to remove itself. It is
    // captured by reference and has its real value by the time an answer arrives in a later frame.
    host::EventHandle handle = 0;
    handle = KYCommunicationsManager::OnUploadComplete.Subscribe([&](SubmissionResult result) {
        KYCommunicationsManager::OnUploadComplete.Unsubscribe(handle);
        answer = std::move(result);
    });
    std::string current = WriteClip("current");
    int32_t id = KYCommunicationsManager::AddToQueue(Entry(current, "new"));
    ASSERT_TRUE(host.RunUntilReal([&] { return answer.has_value(); }, 20));
    // The handler accepts the first answer it hears without looking at the id. If the earlier
    // entry were reported too, the lesson would take that score for its own word.
    EXPECT_EQ(answer->uploadId, id);
    EXPECT_EQ(answer->subjects, std::vector<std::string>{"new"});
    EXPECT_EQ(answer->resultId, "r-new");
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    EXPECT_EQ(server.Requests().size(), 2u);  // the earlier clip was uploaded too, after the awaited one
    EXPECT_FALSE(std::filesystem::exists(LocalPath(earlier)));
}

TEST_F(QueueTest, QueueSurvivesARestartOfTheApp) {
    KrelbyLabs::KYSettings::SetApiURL("http://127.0.0.1:9/v1/");
    std::string address = WriteClip("kept");
    KYCommunicationsManager::AddToQueue(Entry(address, "cat"));
    host::LogCapture log;
    Restart();
    // The message is logged while the old run shuts down, so the capture has to be in place before
    // Restart().
    EXPECT_TRUE(log.Contains("KY communications manager:  1 queue items saved"));
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].path, address);
}

// The family copies its data folder to a new computer, or moves it: the waiting recording goes with
// it, is neither lost nor taken for a leftover, and is sent from its new place.
TEST_F(QueueTest, AWaitingRecordingSurvivesItsDataFolderBeingMovedAndIsSentFromThere) {
    namespace fs = std::filesystem;
    KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
    fs::create_directories(host::Paths::DataDir() / "Anna");
    const std::string address = WriteClip("Anna/cat12");
    KYCommunicationsManager::AddToQueue(Entry(address, "cat"));
    // Ends the app before its folder is moved, so that nothing is written to the old place during
    // or after the move.
    hostHolder.reset();
    // Makes the clip an hour old, so it looks like something from an earlier run. A numbered clip
    // of that age is removed at the start unless it is queued, so its survival shows that the
    // moved entry was recognised.
    fs::last_write_time(LocalPath(address), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const fs::path moved = fs::path(dir.Path()) / "elsewhere" / "zibbo";
    fs::create_directories(moved.parent_path());
    fs::rename(host::Paths::DataDir(), moved);
    host::Paths::SetDataDir(moved);
    // The preferences hold the stored queue and now have to be read from the new folder. This
    // happens after SetDataDir() and before the new host starts, or the old contents would be
    // used.
    host::Prefs::Reload();
    hostHolder.emplace();

    comm_test::ScriptedServer server(ScoreFirstCategory);
    KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl());
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 1u);
    // The entry was stored relative to the data folder, so it is resolved against the new one. A
    // stored absolute path would still point to the old place.
    EXPECT_EQ(queue[0].path, "file://" + (moved / "Anna" / "cat12.wav").string());
    EXPECT_TRUE(fs::exists(moved / "Anna" / "cat12.wav"));
    // A restored entry takes its token from the child's profile.
    KYCommunicationsManager::SetTokenResolver([](const std::string&) { return std::string("child-token-0123456789"); });
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(QueueTest, LeftoversOfAKilledRunAreRemovedFromTheDataFolderOnly) {
    namespace fs = std::filesystem;
    const fs::path data = host::Paths::DataDir();
    const fs::path outside = fs::path(dir.Path()) / "outside";
    auto make = [](const fs::path& file, bool earlierRun = true) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
        // Files from an earlier run are recognised by their age, so they are dated back an hour.
        // With earlierRun false the file keeps its fresh time, as for dog99.wav.
        if (earlierRun) fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return file;
    };
    // What must go: temporary files with six characters after ".wav.tmp-", in subfolders and with
    // a capital extension too, and a numbered clip in a child's folder that no queue entry refers
    // to.
    const fs::path removed[] = {make(data / "Anna" / ".cat3.wav.tmp-Ab12Cd"), make(data / "Anna" / "sub" / ".x.WAV.tmp-ZZZZZZ"),
                                make(data / "Anna" / "cat12.wav")};
    // Each of these misses one condition for removal: it is queued, has no number, is no WAV file,
    // lies directly in the data folder, has only five characters after "tmp-", is too new, or lies
    // outside.
    const fs::path kept[] = {make(data / "Anna" / "cat13.wav"),  // queued
                             make(data / "Anna" / "cat.wav"),    // the gallery copy
                             make(data / "Anna" / "cat.png"),     make(data / "clip5.wav"),
                             make(data / "Anna" / ".cat.wav.tmp-short"),
                             make(data / "Anna" / "dog99.wav", false),  // saved in this run
                             make(outside / ".y.wav.tmp-abcdef"), make(outside / "Anna" / "cat12.wav")};
    // The link makes the outside files reachable through the data folder under a child's name. The
    // cleaning must not follow it, or it would delete files that do not belong to the app.
    fs::create_directory_symlink(outside, data / "Ben");
    KrelbyLabs::KYQueueStore::Save(
        nlohmann::json::array({KrelbyLabs::KYQueueStore::ToJson(Entry("file://" + kept[0].string(), "cat"))}));

    host::LogCapture log;
    // Creating the manager restores the queue and also clears the leftovers. The queue has to be
    // known for this, because it decides that cat13.wav stays while cat12.wav goes.
    ASSERT_EQ(KYCommunicationsManager::Instance().Queue().size(), 1u);
    for (const auto& file : removed) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(log.Contains("File manager: Removed " + removed[2].string() + ", left behind by an interrupted run"));
}

TEST_F(QueueTest, NoStoredQueueIsLogged) {
    host::LogCapture log;
    KYCommunicationsManager::Instance();
    EXPECT_TRUE(log.Contains("KY communications manager: No items to restore to queue"));
}

TEST_F(QueueTest, ASecondManagerRemovesItself) {
    auto& first = KYCommunicationsManager::Instance();
    auto& object = host::HostObject::Create("Another");
    object.AddComponent<KYCommunicationsManager>();
    host.RunFrames(2);
    EXPECT_EQ(&KYCommunicationsManager::Instance(), &first);
    // Only the surplus component is gone. The object that carried it still exists and can be
    // asked, so other components on it would not be lost.
    EXPECT_EQ(object.GetComponent<KYCommunicationsManager>(), nullptr);
}

}  // namespace
