#include "host/net/WebClient.h"

#include <curl/curl.h>

#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "host/core/Log.h"
#include "host/net/TrustedCertificates.h"
#include "host/net/WebRequest.h"
#include "host/net/WebTransfer.h"

namespace host {

namespace {

struct ClientState {
    ClientState() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }

    // Open connections, TLS sessions and libcurl's cached certificate store (which the added certificates
    // went into) belong to the multi handle; a fresh one starts without the old trust.
    void DropConnectionsWhenIdle() {
        dropConnections = true;
        if (!transfers.empty()) return;
        curl_multi_cleanup(multi);
        multi = curl_multi_init();
        dropConnections = false;
    }

    CURLM* multi = nullptr;
    TrustedCertificates trusted;
    std::map<WebRequest*, std::unique_ptr<WebTransfer>> transfers;
    bool dropConnections = false;
};

// Never destroyed: requests held in other static objects may still cancel their transfers during exit.
ClientState& State() {
    static auto* state = new ClientState();
    return *state;
}

}  // namespace

void WebClient::Start(WebRequest& request) {
    auto& state = State();
    auto transfer = std::make_unique<WebTransfer>(request, state.trusted);
    if (!transfer->SetupError().empty()) {
        transfer->Fail(transfer->SetupError());
        return;
    }
    if (const CURLMcode code = curl_multi_add_handle(state.multi, transfer->Handle()); code != CURLM_OK) {
        transfer->Fail(curl_multi_strerror(code));
        return;
    }
    state.transfers[&request] = std::move(transfer);
}

void WebClient::Cancel(WebRequest& request) {
    auto& state = State();
    const auto it = state.transfers.find(&request);
    if (it == state.transfers.end()) return;
    curl_multi_remove_handle(state.multi, it->second->Handle());
    state.transfers.erase(it);
    if (state.dropConnections) state.DropConnectionsWhenIdle();
}

void WebClient::Pump() {
    auto& state = State();
    if (state.transfers.empty()) return;
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(state.multi, &running); code != CURLM_OK) {
        Log::Error(std::string("Web client: ") + curl_multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state.multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        WebRequest* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        const CURLcode result = message->data.result;
        // The message is gone once its handle leaves the multi handle: read it first.
        CURL* easy = message->easy_handle;
        curl_multi_remove_handle(state.multi, easy);
        const auto it = state.transfers.find(request);
        if (it->second->FollowRedirect(result) && curl_multi_add_handle(state.multi, easy) == CURLM_OK) continue;
        it->second->Finish(result);
        state.transfers.erase(it);
    }
    if (state.dropConnections) state.DropConnectionsWhenIdle();
}

void WebClient::Wait(double seconds) {
    auto& state = State();
    seconds = std::max(seconds, 0.0);
    if (state.transfers.empty()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return;
    }
    // select() rather than curl_multi_poll: the frame's rest and the test loops wait well under the
    // millisecond that curl_multi_poll counts in.
    long curlTimeout = -1;
    curl_multi_timeout(state.multi, &curlTimeout);
    if (curlTimeout >= 0) seconds = std::min(seconds, curlTimeout / 1000.0);
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int highest = -1;
    curl_multi_fdset(state.multi, &readable, &writable, &failed, &highest);
    const auto micros = static_cast<long>(seconds * 1e6);
    timeval timeout{micros / 1000000, micros % 1000000};
    if (highest < 0) {
        // No socket yet (a connection being set up): libcurl asks for a short nap.
        timeout = {0, std::min(micros, 1000L)};
    }
    select(highest + 1, &readable, &writable, &failed, &timeout);
    Pump();
}

int WebClient::ActiveCount() {
    return static_cast<int>(State().transfers.size());
}

bool WebClient::AddTrustedCertificatePem(const std::string& pem) {
    const int added = State().trusted.AddPem(pem);
    if (added == 0) Log::Warning("Web client: the trusted certificate text holds no certificate");
    return added > 0;
}

void WebClient::CloseConnections() {
    State().DropConnectionsWhenIdle();
}

void WebClient::ClearTrustedCertificates() {
    auto& state = State();
    state.trusted.Clear();
    state.DropConnectionsWhenIdle();
}

}  // namespace host
