#include "common/ServiceUrl.h"

namespace zibbo::services {

std::string ServiceUrl(const httplib::Request& request) {
    std::string scheme = request.ssl ? "https" : "http";
    std::string host =
        request.local_addr.find(':') == std::string::npos ? request.local_addr : "[" + request.local_addr + "]";
    return scheme + "://" + host + ":" + std::to_string(request.local_port) + "/";
}

}  // namespace zibbo::services
