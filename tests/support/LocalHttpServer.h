#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace zibbo::testsupport {

// An httplib server on a free loopback port, listening on its own thread from Start() until destruction.
class LocalHttpServer {
  public:
    explicit LocalHttpServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
                             std::string scheme = "http", std::string host = "127.0.0.1");
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Add routes before Start().
    httplib::Server& Routes() { return *server; }
    void Start();

    int Port() const { return port; }
    std::string Url(const std::string& path) const;
    // Sleeps in a handler for `duration`, ending early when the server shuts down.
    void Stall(std::chrono::milliseconds duration) const;

  private:
    std::unique_ptr<httplib::Server> server;
    std::string scheme;
    std::string host;
    int port = 0;
    std::atomic<bool> stopping = false;
    std::thread listener;
};

}  // namespace zibbo::testsupport
