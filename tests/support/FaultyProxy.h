#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "support/LocalHttpServer.h"

namespace zibbo::testsupport {

// A loopback HTTP server in front of the local services: it forwards every request as it came, except
// those whose path starts with the chosen prefix, which get the chosen fault instead.
class FaultyProxy {
  public:
    enum class Fault { None, ServerError, Stall, Garbage };

    explicit FaultyProxy(int upstreamPort, std::chrono::milliseconds stall = std::chrono::seconds(15));

    void Set(const std::string& pathPrefix, Fault fault);
    std::string BaseUrl() const { return server.Url("/"); }  // "http://127.0.0.1:<port>/"
    // How many requests have been given the fault since the last Set.
    int Faulted() const { return faulted; }

  private:
    struct Body {
        std::string text;
        httplib::MultipartFormDataItems parts;
    };
    void Answer(const httplib::Request& request, httplib::Response& response, const Body& body);
    bool Faults(const std::string& path) const;
    void Forward(const httplib::Request& request, httplib::Response& response, const Body& body) const;
    void Spoil(httplib::Response& response) const;

    int upstreamPort;
    std::chrono::milliseconds stall;
    mutable std::mutex mutex;
    std::string prefix;
    Fault fault = Fault::None;
    std::atomic<int> faulted = 0;
    LocalHttpServer server;
};

}  // namespace zibbo::testsupport
