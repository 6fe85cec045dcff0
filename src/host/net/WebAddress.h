#pragma once

#include <string>

namespace host {

// Checks a web address given from outside (the command line, the config file) before any request
// goes to it: http or https with a host, and no user name or password in it, since addresses are
// logged. Each check gives "" when the address will do, else why not.
class WebAddress {
  public:
    static std::string Problem(const std::string& address);
    // An origin only (scheme, host and port, at most a "/" after), where the app adds each service's path.
    static std::string OriginProblem(const std::string& address);
};

}  // namespace host
