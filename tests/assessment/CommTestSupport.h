#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYFileManager.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

namespace comm_test {

// An HTTP server whose answers the test scripts; it keeps every request it got.
class ScriptedServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit ScriptedServer(Handler handler) : handler(std::move(handler)) {
        auto route = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                requests.push_back(request);
            }
            this->handler(request, response);
        };
        // One request per connection: the client's kept-alive connections would otherwise hold stop() for seconds.
        server.set_keep_alive_max_count(1);
        server.Get(".*", route);
        server.Post(".*", route);
        port = server.bind_to_any_port("127.0.0.1");
        listener = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~ScriptedServer() {
        server.stop();
        listener.join();
    }

    std::string ApiUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/v1/"; }
    std::vector<httplib::Request> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }

  private:
    Handler handler;
    httplib::Server server;
    int port = 0;
    std::thread listener;
    std::mutex mutex;
    std::vector<httplib::Request> requests;
};

// A headless host with a fresh data folder and preference store, and the communications manager's
// token hook and limits cleared around each test (its events reset with the host).
class CommTest : public ::testing::Test {
  protected:
    CommTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        KrelbyLabs::KYSettings::ResetToDefaults();
        KrelbyLabs::KYSettings::SetAppKey("test-app-key");
        KrelbyLabs::KrelbyManager::ClearLog();
        ClearHooks();
    }
    ~CommTest() override { ClearHooks(); }

    // The events reset with the host; the hooks and limits are the test's to put back.
    static void ClearHooks() {
        KrelbyLabs::KYCommunicationsManager::SetTokenResolver(nullptr);
        KrelbyLabs::KYCommunicationsManager::SetLimits({});
    }

    // A WAV clip of spoken text in the data folder; returns its file:// address.
    std::string WriteClip(const std::string& name, const std::string& text = "cat") {
        std::string path = host::Paths::DataDir().string() + "/" + name + ".wav";
        EXPECT_TRUE(zibbo::testsupport::SpeechFixture::WriteWav(path, zibbo::testsupport::SpeechFixture::Spoken(text)));
        return "file://" + path;
    }

    static KrelbyLabs::QueueEntry Entry(const std::string& address, const std::string& subject,
                                        KrelbyLabs::SampleType type = KrelbyLabs::SampleType::Sentence,
                                        const std::string& token = "child-token-0123456789") {
        KrelbyLabs::QueueEntry entry;
        entry.path = address;
        entry.type = type;
        entry.subjects = {subject};
        entry.userName = "Anna";
        entry.userToken = token;
        entry.deleteFileAfterUpload = true;
        return entry;
    }

    // Collects every upload result from now on.
    std::vector<KrelbyLabs::SubmissionResult>& CollectResults() {
        KrelbyLabs::KYCommunicationsManager::OnUploadComplete.Subscribe(
            [this](KrelbyLabs::SubmissionResult result) { results.push_back(std::move(result)); });
        return results;
    }

    // A new run of the app on the same data folder: every object is destroyed, the store read again.
    void Restart() {
        hostHolder.reset();
        host::Prefs::Reload();
        hostHolder.emplace();
    }

    bool RunUntilResults(size_t count, double seconds = 20) {
        return host.RunUntilReal([&] { return results.size() >= count; }, seconds);
    }

    zibbo::testsupport::TempDir dir{"zibbo-comm", zibbo::testsupport::TempEnvironment::Redirect};
    std::optional<host::HeadlessHost> hostHolder{std::in_place};
    host::HeadlessHost& host = *hostHolder;
    std::vector<KrelbyLabs::SubmissionResult> results;
};

}  // namespace comm_test
