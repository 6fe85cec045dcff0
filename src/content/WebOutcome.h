#pragma once

#include <string>

#include "host/net/WebRequest.h"

// How the content requests read a finished web request: a transport failure or an HTTP error
// status both count as an error.
class WebOutcome {
  public:
    static bool Succeeded(const host::WebRequest& request);
    // The transport's error text, or "HTTP <status>" for an error status; empty on success.
    static std::string ErrorText(const host::WebRequest& request);
};
