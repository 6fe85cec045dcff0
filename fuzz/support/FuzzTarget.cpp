/*
 * Gives the fuzz targets an isolated process, input splitting, fault reports and a local HTTP
 * server that answers with the bytes under test. A target calls PrepareProcess before anything
 * else, so that settings and files land in a temporary folder. Exchange then sets the answer,
 * sends the request and runs the host until the app has dealt with it; a broken expectation ends
 * in Fault, which aborts.
 */
#include "support/FuzzTarget.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdlib>

#include "assessment/KrelbyManager.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/net/WebClient.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/TempDir.h"

namespace zibbo::fuzz {

// A view, not a copy: it is valid only as long as the input buffer, and keeps NUL bytes.
std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Gives at least one part, so callers may read the first unchecked: empty text gives one empty
// part, and "a", NUL gives "a" and "".
std::vector<std::string> Parts(std::string_view text) {
    std::vector<std::string> parts;
    for (size_t begin = 0;;) {
        size_t end = text.find('\0', begin);
        parts.emplace_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

void PrepareProcess() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Static, so the folder outlasts every input of the run.
    static testsupport::TempDir folder{"zibbo-fuzz", testsupport::TempEnvironment::Redirect};
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Set before the reload, so preferences are not reloaded under the previous folder.
    host::Paths::SetDataDir(folder.Path() + "/data/zibbo");
    host::Prefs::Reload();
    host::Log::SetStderrLevel(host::LogLevel::Error);
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
}

// Told through the sanitizers' report, which reaches the terminal when libFuzzer has stderr closed.
void Fault(const std::string& what) {
    __sanitizer_report_error_summary(("fuzz: " + what).c_str());
    // The abort makes libFuzzer keep the input as a crash.
    std::abort();
}

// Accepts exactly one of clip and reason.
void CheckDecoded(const host::AudioDecodeResult& decoded) {
    if (!decoded.clip) {
        if (decoded.error.empty()) Fault("a decode failed without a reason");
        return;
    }
    const auto& clip = *decoded.clip;
    if (!decoded.error.empty()) Fault("a decode gave a clip and the reason it failed");
    if (clip.Channels() < 1 || clip.Frequency() < 1) Fault("a clip has no channel or no rate");
    // The channel check above must come first, as zero would divide here. Seven samples in two
    // channels fail.
    if (clip.Data().size() % static_cast<size_t>(clip.Channels()) != 0) Fault("a clip ends in a partial frame");
}

void RunUntilAnswered(host::HeadlessHost& host, const std::function<bool()>& answered, const std::string& what,
                      double maxRealSeconds) {
    if (!host.RunUntilReal(answered, maxRealSeconds)) Fault("no answer to " + what + ": its caller waits for ever");
}

AnswerServer::AnswerServer() {
    // Runs on a server thread, hence the lock: status and body are read as a pair, never half
    // replaced.
    auto answer = [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex);
        response.status = status;
        response.set_content(body, "application/json");
    };
    // Both routes match any path, so one answer serves every request.
    server.Routes().Get(".*", answer);
    server.Routes().Post(".*", answer);
    server.Start();
}

void AnswerServer::Answer(int answerStatus, std::string_view answerBody) {
    std::lock_guard lock(mutex);
    status = answerStatus;
    body = answerBody;
}

void ServedApp::Exchange(int status, std::string_view body, const std::function<void()>& ask,
                         const std::function<bool()>& answered, const std::string& what) {
    // The answer must be in place before the request goes out.
    server.Answer(status, body);
    ask();
    // Waiting for active requests to reach zero as well keeps a late one from running into the
    // next input.
    RunUntilAnswered(
        host, [&] { return answered() && host::WebClient::ActiveCount() == 0; }, what);
    // The client's in-app log keeps every line of the run; a fuzzing run is millions of them.
    KrelbyLabs::KrelbyManager::ClearLog();
}

}  // namespace zibbo::fuzz
