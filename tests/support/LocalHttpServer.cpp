/*
 * Runs an httplib server on a background thread so that a test can call it from its own. Start
 * binds the port, launches the listener and waits for it to run; the destructor stops it and joins
 * the thread. The stopping flag lets handlers waiting in Stall give up during shutdown.
 */
#include "support/LocalHttpServer.h"

#include <stdexcept>

namespace zibbo::testsupport {

LocalHttpServer::LocalHttpServer(std::unique_ptr<httplib::Server> server, std::string scheme, std::string host)
    : server(std::move(server)), scheme(std::move(scheme)), host(std::move(host)) {
    // A kept-alive connection holds the server's shutdown for this long.
    this->server->set_keep_alive_timeout(1);
}

LocalHttpServer::~LocalHttpServer() {
    // Set before stop(), because the join waits for running handlers, and one in Stall leaves its
    // loop only on this flag or at its time limit.
    stopping = true;
    server->stop();
    if (listener.joinable()) listener.join();
}

void LocalHttpServer::Start() {
    if (!server->is_valid()) throw std::runtime_error("the test server could not be set up");
    // Binding happens on the calling thread, so the port is known and Url is usable once Start
    // returns.
    port = server->bind_to_any_port(host);
    if (port <= 0) throw std::runtime_error("the test server found no free port");
    listener = std::thread([this] { server->listen_after_bind(); });
    // 0.11 has no wait_until_ready().
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return scheme + "://" + host + ":" + std::to_string(port) + path;
}

void LocalHttpServer::Stall(std::chrono::milliseconds duration) const {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (!stopping && std::chrono::steady_clock::now() < end) {
        // Short sleeps let the loop notice a shutdown within about 10 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace zibbo::testsupport
