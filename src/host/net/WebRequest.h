#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/net/WebClient.h"

namespace host {

struct FormField {
    std::string name;
    std::string value;
};

struct FormFile {
    std::string name;         // form field name
    std::string fileName;     // e.g. "audiofile.wav"
    std::string contentType;  // e.g. "audio/wav"
    std::string bytes;
};

// One part of a multipart form; parts go on the wire in the order given, as a peer's parser may
// rely on it.
using FormPart = std::variant<FormField, FormFile>;

// One HTTP request on the shared libcurl multi handle. Send() never blocks: the transfer advances
// when WebClient::Pump() runs (once per frame from the backend) and IsDone() turns true when an
// answer, an error or the time-out arrives. A routine waits for it with `co_await *request`.
// TLS verification is always on. Destroying a running request cancels its transfer.
class WebRequest {
  public:
    enum class Method { Get, Post };

    static std::shared_ptr<WebRequest> Get(const std::string& url);
    // URL-encoded form body.
    static std::shared_ptr<WebRequest> PostForm(const std::string& url, std::vector<FormField> fields);
    // multipart/form-data body.
    static std::shared_ptr<WebRequest> PostMultipart(const std::string& url, std::vector<FormPart> parts);
    // Raw body with its content type (JSON bodies and the like).
    static std::shared_ptr<WebRequest> PostRaw(const std::string& url, std::string body, std::string contentType);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Replaces an earlier header of the same name. A name or value with a line break is refused.
    void SetHeader(const std::string& name, const std::string& value);
    void SetTimeout(int seconds);  // 0 = none
    void Send();
    void Abort();  // completes the request at once with status 0 and an error

    bool IsDone() const { return done; }
    long Status() const { return status; }              // 0 when no answer came
    const std::string& Error() const { return error; }  // empty on a completed transfer
    const std::string& Text() const { return body; }
    const std::string& Bytes() const { return body; }
    std::string ResponseHeader(const std::string& name) const;  // case-insensitive
    const std::string& Url() const { return url; }

    // URL-encodes one query or form component.
    static std::string Escape(const std::string& text);

  private:
    friend class WebClient;
    friend class WebTransfer;
    WebRequest() = default;

    Method method = Method::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<FormField> fields;
    std::vector<FormPart> parts;
    std::string rawBody;
    std::string rawContentType;
    bool raw = false;
    bool multipart = false;
    int timeoutSeconds = 0;

    bool sent = false;
    bool done = false;
    long status = 0;
    std::string error;
    std::string body;
    std::map<std::string, std::string> responseHeaders;  // lower-case names
};

}  // namespace host
