#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace host {

class WebRequest;
class TrustedCertificates;

// One libcurl easy handle carrying one WebRequest: set up from the request, fills in its answer.
class WebTransfer {
  public:
    static constexpr int MaxRedirects = 10;

    WebTransfer(WebRequest& request, const TrustedCertificates& trusted);
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    CURL* Handle() const { return easy.get(); }
    // Empty when the handle is ready to run.
    const std::string& SetupError() const { return setupError; }
    // After a transfer ended: when it was answered with a redirect within the same origin (scheme,
    // host and port), sets the handle up for the next hop and returns true. A redirect elsewhere
    // would carry the request's credentials and body to a server nobody chose, perhaps in clear
    // text: it stays the answer.
    bool FollowRedirect(CURLcode result);
    // Writes the outcome of a finished transfer into the request.
    void Finish(CURLcode result);
    // Completes the request without an answer.
    void Fail(const std::string& error);

  private:
    void SetUpBody();
    void SetUpHeaders();
    void SetUpTrust(const TrustedCertificates& trusted);
    void Check(CURLcode code);
    std::string ErrorText(CURLcode result) const;

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static CURLcode OnTlsContext(CURL* easy, void* context, void* trusted);

    WebRequest& request;
    // Declared before the handle so they outlive it: libcurl reads them until the handle is gone.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList{nullptr, curl_slist_free_all};
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime{nullptr, curl_mime_free};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy{curl_easy_init(), curl_easy_cleanup};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string setupError;
    bool bodyTooLarge = false;
    int redirects = 0;
};

}  // namespace host
