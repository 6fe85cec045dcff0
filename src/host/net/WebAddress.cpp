/*
 * Splits an address with libcurl's URL parser and words the first thing found wrong with it,
 * without touching the network. Both checks share one parse; the origin check then reads more
 * parts from the same handle.
 */
#include "host/net/WebAddress.h"

#include <curl/curl.h>

#include <memory>

namespace host {

namespace {

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::string Part(const Url& url, CURLUPart part) {
    char* value = nullptr;
    // libcurl reports a part the address lacks as an error code, which reads as empty here.
    if (curl_url_get(url.get(), part, &value, 0) != CURLUE_OK) return "";
    std::string text = value;
    curl_free(value);
    return text;
}

// The parsed address, or nullptr with `problem` set.
Url Parse(const std::string& address, std::string& problem) {
    Url url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        problem = "is not a web address (such as https://example.org/)";
        return {nullptr, curl_url_cleanup};
    }
    const std::string scheme = Part(url, CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        problem = "must start with http:// or https://";
    } else if (Part(url, CURLUPART_HOST).empty()) {
        problem = "names no host";
    } else if (!Part(url, CURLUPART_USER).empty() || !Part(url, CURLUPART_PASSWORD).empty()) {
        problem = "must not hold a user name or password";
    }
    // `problem` doubles as the verdict, so callers must pass it in empty: leftover text would turn
    // a good address into nullptr.
    return problem.empty() ? std::move(url) : Url(nullptr, curl_url_cleanup);
}

}  // namespace

std::string WebAddress::Problem(const std::string& address) {
    std::string problem;
    Parse(address, problem);
    return problem;
}

std::string WebAddress::OriginProblem(const std::string& address) {
    std::string problem;
    const Url url = Parse(address, problem);
    if (!url) return problem;
    const std::string path = Part(url, CURLUPART_PATH);
    // libcurl gives "/" for an address without a path.
    if ((!path.empty() && path != "/") || !Part(url, CURLUPART_QUERY).empty() ||
        !Part(url, CURLUPART_FRAGMENT).empty()) {
        return "must be an origin only (scheme, host and port, such as http://127.0.0.1:8710)";
    }
    return "";
}

}  // namespace host
