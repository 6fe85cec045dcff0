#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/ServiceContext.h"
#include "common/ServiceDb.h"

namespace zibbo::services {

// The local services: one HTTP (or HTTPS) listener on its own thread serving every endpoint module,
// with state in <dataDir>/services.db.
class ZibboServices {
  public:
    // With both PEM files the services answer HTTPS only.
    explicit ZibboServices(ServiceSettings settings, std::string tlsCertFile = {}, std::string tlsKeyFile = {});
    ~ZibboServices();
    ZibboServices(const ZibboServices&) = delete;
    ZibboServices& operator=(const ZibboServices&) = delete;

    // Binds (port 0: any free port) and serves until Stop. Returns the bound port, or 0 when the
    // services could not start (the reason is logged).
    int Start(const std::string& host = "127.0.0.1", int port = 0);
    void Stop();

    bool IsRunning() const { return port != 0; }
    int Port() const { return port; }
    bool UsesTls() const { return !tlsCertFile.empty(); }
    // "http://<host>:<port>/" (https with TLS); empty while stopped.
    std::string BaseUrl() const;
    const ServiceSettings& Settings() const { return settings; }
    // The services' database while running, e.g. for tests that seed or inspect state.
    ServiceDb& Db() { return *db; }

  private:
    bool OpenDb();
    bool CreateServer();
    void RegisterEndpoints();
    int Bind(const std::string& host, int requestedPort);
    bool Serve();
    void Release();

    ServiceSettings settings;
    std::string tlsCertFile;
    std::string tlsKeyFile;
    std::string boundHost;
    std::unique_ptr<ServiceDb> db;
    std::unique_ptr<httplib::Server> http;
    // Endpoint handlers keep a reference to the context, so it lives as long as the server.
    std::unique_ptr<ServiceContext> context;
    std::thread listener;
    std::atomic<bool> listenerDone = false;
    int port = 0;
};

}  // namespace zibbo::services
