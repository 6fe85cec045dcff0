/*
 * Builds an HTTP request, hands it to WebClient at most once and cancels it when it is aborted or
 * destroyed early. The factories build on one another and set flags that mark the kind of body.
 * `sent` and `done` steer the rest: between the two a transfer may hold a reference to the object,
 * so leaving that state early goes through WebClient.
 */
#include "host/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "host/core/Log.h"
#include "host/core/Utf8.h"

namespace host {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    // The four-iterator form also compares lengths, so "Accept" and "Accept-Language" differ.
    // Characters are taken as unsigned because tolower is undefined for most negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    // The constructor is private, where make_shared can't reach it.
    std::shared_ptr<WebRequest> request(new WebRequest());
    request->url = url;
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(const std::string& url, std::vector<FormField> fields) {
    auto request = Get(url);
    request->method = Method::Post;
    request->fields = std::move(fields);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostMultipart(const std::string& url, std::vector<FormPart> parts) {
    auto request = PostForm(url, {});
    request->parts = std::move(parts);
    request->multipart = true;
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(const std::string& url, std::string body, std::string contentType) {
    auto request = PostForm(url, {});
    request->rawBody = std::move(body);
    request->rawContentType = std::move(contentType);
    request->raw = true;
    return request;
}

WebRequest::~WebRequest() {
    // The client keys its transfers by this object's address, so a running one must go before the
    // memory does.
    if (sent && !done) WebClient::Cancel(*this);
}

void WebRequest::SetHeader(const std::string& name, const std::string& value) {
    // A line break would let a value smuggle in headers of its own.
    if ((name + value).find_first_of("\r\n") != std::string::npos || name.empty()) {
        Log::Warning("Web request: refused header \"" + name + "\" with a line break or an empty name");
        return;
    }
    const auto it =
        std::find_if(headers.begin(), headers.end(), [&](const auto& header) { return SameName(header.first, name); });
    if (it != headers.end()) {
        // The first spelling and position stay: setting "accept" after "Accept" changes only the
        // value.
        it->second = value;
    } else {
        headers.emplace_back(name, value);
    }
}

void WebRequest::SetTimeout(int seconds) {
    timeoutSeconds = std::max(seconds, 0);
}

void WebRequest::Send() {
    if (sent) {
        Log::Warning("Web request: " + url.substr(0, url.find('?')) + " was sent already");
        return;
    }
    // Set before Start, which can complete the request at once when its setup fails.
    sent = true;
    if (HasControlCharacter(url)) {
        // It could end the request line early or make the address read as another: never sent.
        done = true;
        error = "the address holds a control character";
        Log::Warning("Web request: refused an address with a control character");
        return;
    }
    WebClient::Start(*this);
}

void WebRequest::Abort() {
    if (done) return;
    if (sent) WebClient::Cancel(*this);
    // Marks a request that was never sent as used, so a later Send is refused instead of starting
    // it.
    sent = true;
    done = true;
    status = 0;
    error = "Request aborted";
    body.clear();
}

std::string WebRequest::ResponseHeader(const std::string& name) const {
    std::string lower = name;
    // Stored names are lower-case, so "Content-Type" is looked up as "content-type".
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto it = responseHeaders.find(lower);
    return it == responseHeaders.end() ? std::string() : it->second;
}

std::string WebRequest::Escape(const std::string& text) {
    // A null handle is allowed since libcurl 7.82.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    // A failure gives the same empty string as escaping empty text.
    if (!escaped) return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

}  // namespace host
