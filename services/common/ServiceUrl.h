#pragma once

#include <httplib.h>

#include <string>

namespace zibbo::services {

// "http://127.0.0.1:<port>/" (https under TLS) of the listener that took this request, for answers
// that carry absolute addresses back to these services.
std::string ServiceUrl(const httplib::Request& request);

}  // namespace zibbo::services
