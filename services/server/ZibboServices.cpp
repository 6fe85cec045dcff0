#include "server/ZibboServices.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "common/JsonAnswer.h"
#include "content/ContentEndpoints.h"
#include "host/core/Log.h"
#include "server/Endpoints.h"

namespace zibbo::services {
namespace {

constexpr const char* dbFileName = "services.db";

// Paths only: query strings may carry children's names or texts, headers carry the credential.
void LogRequest(const httplib::Request& request, const httplib::Response& response) {
    host::Log::Info("zibbo-services: " + request.method + " " + request.path + " " + std::to_string(response.status));
}

void AnswerException(const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    host::Log::Error("zibbo-services: " + request.method + " " + request.path + " failed: " + what);
    SendError(response, 500, "Internal error");
}

}  // namespace

ZibboServices::ZibboServices(ServiceSettings settings, std::string tlsCertFile, std::string tlsKeyFile)
    : settings(std::move(settings)), tlsCertFile(std::move(tlsCertFile)), tlsKeyFile(std::move(tlsKeyFile)) {}

ZibboServices::~ZibboServices() {
    Stop();
}

int ZibboServices::Start(const std::string& host, int requestedPort) {
    if (IsRunning()) return port;
    if (!OpenDb() || !CreateServer()) {
        Release();
        return 0;
    }
    try {
        RegisterEndpoints();
    } catch (const std::exception& e) {
        host::Log::Error(std::string("zibbo-services: cannot set up endpoints: ") + e.what());
        Release();
        return 0;
    }
    int bound = Bind(host, requestedPort);
    if (bound <= 0) {
        host::Log::Error("zibbo-services: cannot listen on " + host + ":" + std::to_string(requestedPort));
        Release();
        return 0;
    }
    if (!Serve()) {
        Stop();
        return 0;
    }
    boundHost = host;
    port = bound;
    return port;
}

void ZibboServices::Stop() {
    if (http) http->stop();
    if (listener.joinable()) listener.join();
    Release();
}

std::string ZibboServices::BaseUrl() const {
    if (!IsRunning()) return {};
    return std::string(UsesTls() ? "https" : "http") + "://" + boundHost + ":" + std::to_string(port) + "/";
}

bool ZibboServices::OpenDb() {
    std::error_code error;
    std::filesystem::create_directories(settings.dataDir, error);
    if (error) {
        host::Log::Error("zibbo-services: cannot create data directory " + settings.dataDir + ": " + error.message());
        return false;
    }
    // The family's accounts and scores: other users of the computer read none of them.
    std::filesystem::permissions(settings.dataDir, std::filesystem::perms::owner_all, error);
    try {
        db = std::make_unique<ServiceDb>((std::filesystem::path(settings.dataDir) / dbFileName).string());
    } catch (const std::exception& e) {
        host::Log::Error(e.what());
        return false;
    }
    return true;
}

bool ZibboServices::CreateServer() {
    if (UsesTls()) {
        http = std::make_unique<httplib::SSLServer>(tlsCertFile.c_str(), tlsKeyFile.c_str());
    } else {
        http = std::make_unique<httplib::Server>();
    }
    if (!http->is_valid()) {
        host::Log::Error("zibbo-services: cannot load the TLS certificate " + tlsCertFile + " or its key");
        return false;
    }
    http->set_logger(LogRequest);
    http->set_exception_handler(AnswerException);
    // An idle kept-alive connection holds a worker until this passes, and Stop waits for the workers;
    // one app on loopback gains nothing from a longer wait.
    http->set_keep_alive_timeout(1);
    // httplib writes an answer's header and body separately; with Nagle's algorithm the body waits for
    // the client's delayed acknowledgement of the header, some 40 ms on every answer.
    http->set_tcp_nodelay(true);
    return true;
}

void ZibboServices::RegisterEndpoints() {
    context = std::make_unique<ServiceContext>(ServiceContext{*http, *db, settings});
    RegisterConfigEndpoints(*context);
    RegisterFamilyEndpoints(*context);
    RegisterAssessmentEndpoints(*context);
    RegisterContentEndpoints(*context);
}

int ZibboServices::Bind(const std::string& host, int requestedPort) {
    if (requestedPort == 0) return http->bind_to_any_port(host);
    return http->bind_to_port(host, requestedPort) ? requestedPort : -1;
}

bool ZibboServices::Serve() {
    listenerDone = false;
    listener = std::thread([this] {
        if (!http->listen_after_bind()) host::Log::Error("zibbo-services: the listener stopped with an error");
        listenerDone = true;
    });
    // httplib's stop() does nothing before the accept loop runs, so Stop right after Start would
    // otherwise hang in join.
    while (!http->is_running() && !listenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !listenerDone;
}

void ZibboServices::Release() {
    context.reset();
    http.reset();
    db.reset();
    port = 0;
    boundHost.clear();
}

}  // namespace zibbo::services
