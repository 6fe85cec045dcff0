#include "host/net/WebClient.h"

#include <curl/curl.h>

#include <map>
#include <memory>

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

int WebClient::ActiveCount() {
    return static_cast<int>(State().transfers.size());
}

bool WebClient::AddTrustedCertificatePem(const std::string& pem) {
    const int added = State().trusted.AddPem(pem);
    if (added == 0) Log::Warning("Web client: the trusted certificate text holds no certificate");
    return added > 0;
}

void WebClient::ClearTrustedCertificates() {
    auto& state = State();
    state.trusted.Clear();
    state.DropConnectionsWhenIdle();
}

}  // namespace host
