#pragma once

#include <string>

struct AppOptions;

// Where the app's services answer: the four service addresses of the build settings, and the
// clients that keep an address of their own once they have read it.
class ServiceAddresses {
  public:
    // At start: each address the options give, else the build's default with its scheme, host and
    // port replaced by `origin` (kept as built when `origin` is empty).
    static void Apply(const AppOptions& options, const std::string& origin);
    // The app's own services started again at `origin`: every address moves there, in the clients
    // that keep one too, so later requests and uploads go to the services that answer.
    static void MoveTo(const std::string& origin);

    // `address` with its scheme, host and port replaced by `origin`.
    static std::string WithOrigin(const std::string& address, const std::string& origin);

  private:
    static void Set(const char* key, const std::string& address);
    // "Online" means these answer: the local services on loopback count, the rest of the network does not.
    static void WatchHosts();
};
