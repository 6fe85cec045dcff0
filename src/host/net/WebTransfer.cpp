/*
 * Turns a WebRequest into a configured libcurl easy handle and carries the answer back into it.
 * The constructor sets options, body, headers and trust in turn; the first failure stays in
 * setupError, which has to be read before the handle is run. During the transfer OnBody and
 * OnHeader write straight into the request. When a transfer ends, FollowRedirect has to be asked
 * before Finish, because Finish marks the request done. The request and the trusted certificates
 * are only referred to, so both must outlive the transfer.
 */
#include "host/net/WebTransfer.h"

#include <algorithm>
#include <string_view>

#include "host/core/Log.h"
#include "host/core/Utf8.h"
#include "host/net/TrustedCertificates.h"
#include "host/net/WebRequest.h"

namespace host {

namespace {

// The result is a view into the caller's text and must not outlive it. Text of nothing but blanks
// gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string FormBody(const std::vector<FormField>& fields) {
    std::string body;
    for (const auto& field : fields) {
        // Each field adds at least its '=', so the body is empty only before the first one. The
        // fields a = "1 2" and b = "" give "a=1%202&b=".
        if (!body.empty()) body += '&';
        body += WebRequest::Escape(field.name) + '=' + WebRequest::Escape(field.value);
    }
    return body;
}

// Query strings and user info may carry tokens; the log gets neither.
std::string LoggableUrl(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const auto authority = shown.find("://");
    const auto at = shown.find('@', authority == std::string::npos ? 0 : authority);
    if (authority != std::string::npos && at != std::string::npos && at < shown.find('/', authority + 3)) {
        shown.erase(authority + 3, at + 1 - (authority + 3));
    }
    return shown;
}

// Scheme, host and port, as one text; empty when the address cannot be read.
std::string Origin(const char* url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return {};
    std::string origin;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        // CURLU_DEFAULT_PORT fills in the scheme's port when the address has none, so an https
        // address with and without ":443" gives the same "https|host|443|".
        if (curl_url_get(parsed.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return {};
        origin += AsciiLower(text) + "|";
        curl_free(text);
    }
    return origin;
}

}  // namespace

WebTransfer::WebTransfer(WebRequest& request, const TrustedCertificates& trusted) : request(request) {
    CURL* handle = easy.get();
    if (!handle) {
        setupError = "Could not create a transfer";
        return;
    }
    Check(curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str()));
    Check(curl_easy_setopt(handle, CURLOPT_PRIVATE, &request));
    Check(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer));
    Check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
    // Addresses come from remote configuration: nothing but the web protocols may be reached through them.
    Check(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
    // Redirects are followed by FollowRedirect, which keeps them within the origin.
    Check(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L));
    Check(curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds)));
    // This turns down an answer by its announced length; OnBody counts the bytes that arrive, for
    // answers that announce none.
    Check(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebClient::MaxBodyBytes)));
    Check(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody));
    Check(curl_easy_setopt(handle, CURLOPT_WRITEDATA, this));
    Check(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader));
    Check(curl_easy_setopt(handle, CURLOPT_HEADERDATA, this));
    SetUpBody();
    SetUpHeaders();
    SetUpTrust(trusted);
}

void WebTransfer::SetUpBody() {
    if (request.method == WebRequest::Method::Get) return;
    CURL* handle = easy.get();
    if (!request.multipart) {
        const std::string body = request.raw ? request.rawBody : FormBody(request.fields);
        // The size has to be set before the copy: libcurl then copies that many bytes, where it
        // would otherwise stop at the first zero byte. It must be a copy, as body is gone when
        // this method returns.
        Check(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
        Check(curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str()));
        return;
    }
    mime.reset(curl_mime_init(handle));
    for (const auto& formPart : request.parts) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        if (const auto* field = std::get_if<FormField>(&formPart)) {
            Check(curl_mime_name(part, field->name.c_str()));
            Check(curl_mime_data(part, field->value.data(), field->value.size()));
            continue;
        }
        const auto& file = std::get<FormFile>(formPart);
        Check(curl_mime_name(part, file.name.c_str()));
        Check(curl_mime_data(part, file.bytes.data(), file.bytes.size()));
        // The file name is what makes a server treat these in-memory bytes as an uploaded file and
        // not as a plain field.
        Check(curl_mime_filename(part, file.fileName.c_str()));
        Check(curl_mime_type(part, file.contentType.empty() ? "application/octet-stream" : file.contentType.c_str()));
    }
    Check(curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get()));
}

void WebTransfer::SetUpHeaders() {
    std::vector<std::string> lines;
    // Only the header's name is lowered here, so the name asked for must be given in lower case.
    const auto has = [&](std::string_view name) {
        return std::any_of(request.headers.begin(), request.headers.end(),
                           [&](const auto& header) { return AsciiLower(header.first) == name; });
    };
    for (const auto& [name, value] : request.headers) {
        // "Name;" is libcurl's way to send a header with an empty value.
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    if (request.raw && !has("content-type")) lines.push_back("Content-Type: " + request.rawContentType);
    // Without this libcurl waits up to a second for a "100 Continue" before sending a large body.
    if (request.method == WebRequest::Method::Post && !has("expect")) lines.push_back("Expect:");
    for (const auto& line : lines) {
        curl_slist* list = curl_slist_append(headerList.get(), line.c_str());
        if (!list) {
            setupError = "Out of memory for request headers";
            return;
        }
        // Appending returns the same head once the list exists. Resetting the pointer to the head
        // it already holds would free the list, so it is taken over only the first time.
        if (!headerList) headerList.reset(list);
    }
    Check(curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headerList.get()));
}

void WebTransfer::SetUpTrust(const TrustedCertificates& trusted) {
    // With nothing to add, libcurl's own system store stands as it is.
    if (trusted.Empty()) return;
    Check(curl_easy_setopt(easy.get(), CURLOPT_SSL_CTX_FUNCTION, OnTlsContext));
    Check(curl_easy_setopt(easy.get(), CURLOPT_SSL_CTX_DATA, const_cast<TrustedCertificates*>(&trusted)));
}

void WebTransfer::Check(CURLcode code) {
    // Keeps the first failure, since later ones may merely follow from it.
    if (code != CURLE_OK && setupError.empty()) setupError = curl_easy_strerror(code);
}

bool WebTransfer::FollowRedirect(CURLcode result) {
    long status = 0;
    char* target = nullptr;
    char* current = nullptr;
    CURL* handle = easy.get();
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &target);
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &current);
    // The target is null when the answer names no new address, so such a 3xx status is left as the
    // final answer.
    if (result != CURLE_OK || !target || !current || status < 300 || status > 399) return false;
    // The count is compared before it grows: with a limit of 10 the tenth redirect is still
    // followed and the eleventh stays the answer.
    if (redirects >= MaxRedirects || Origin(target) != Origin(current)) {
        Log::Warning("Web request to " + LoggableUrl(current) + ": the redirect to " + LoggableUrl(target) +
                     (redirects >= MaxRedirects ? " is one too many" : " leaves the origin") + "; not followed");
        return false;
    }
    ++redirects;
    // As browsers do: 307 and 308 repeat the request, the others fetch the new address.
    if (status != 307 && status != 308) Check(curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L));
    Check(curl_easy_setopt(handle, CURLOPT_URL, std::string(target).c_str()));
    // OnBody appends, so the redirect's own text would otherwise stand in front of the next answer
    // and count towards its size limit.
    request.body.clear();
    return setupError.empty();
}

void WebTransfer::Finish(CURLcode result) {
    if (result != CURLE_OK) {
        Fail(ErrorText(result));
        return;
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // Any HTTP status counts as completed: a 404 ends with status 404, its body kept and an empty
    // error.
    request.status = status;
    request.error.clear();
    request.done = true;
}

void WebTransfer::Fail(const std::string& error) {
    request.status = 0;
    request.error = error;
    // Drops a partly received body, so a failed request does not show half an answer as its text.
    request.body.clear();
    request.done = true;
    Log::Warning("Web request to " + LoggableUrl(request.url) + " failed: " + error);
}

std::string WebTransfer::ErrorText(CURLcode result) const {
    // When OnBody stops a transfer, libcurl reports only a write error; the flag brings back the
    // real reason.
    if (bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        return "Response body larger than " + std::to_string(WebClient::MaxBodyBytes / (1024 * 1024)) + " MB";
    }
    return errorBuffer[0] ? std::string(Trim(errorBuffer)) : curl_easy_strerror(result);
}

size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const size_t bytes = size * count;
    std::string& body = transfer.request.body;
    // A body of exactly 67108864 bytes is still accepted; the chunk that would pass that is
    // dropped whole.
    if (body.size() + bytes > WebClient::MaxBodyBytes) {
        transfer.bodyTooLarge = true;
        return 0;  // makes libcurl stop the transfer
    }
    body.append(data, bytes);
    return bytes;
}

size_t WebTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& headers = static_cast<WebTransfer*>(self)->request.responseHeaders;
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new status line starts the headers of a redirect target or the answer after "100 Continue".
        headers.clear();
        return line.size();
    }
    const auto colon = line.find(':');
    // The blank line that closes the headers ends up here. Each path returns the full length,
    // because libcurl takes any other count as a failure.
    if (colon == std::string_view::npos) return line.size();
    std::string& value = headers[AsciiLower(Trim(line.substr(0, colon)))];
    // Repeated headers are joined in order of arrival: "a" and then "b" under one name read back
    // as "a, b".
    if (!value.empty()) value += ", ";
    value += Trim(line.substr(colon + 1));
    return line.size();
}

CURLcode WebTransfer::OnTlsContext(CURL*, void* context, void* trusted) {
    // The cast holds only when libcurl uses an OpenSSL-style TLS backend, whose context is an
    // SSL_CTX.
    static_cast<const TrustedCertificates*>(trusted)->AddTo(static_cast<SSL_CTX*>(context));
    return CURLE_OK;
}

}  // namespace host
