#include "common/JsonAnswer.h"

namespace zibbo::services {

void SendJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // Replacing invalid UTF-8 keeps a stray byte in stored data from turning an answer into an exception.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void SendError(httplib::Response& response, int status, const std::string& message) {
    SendJson(response, status, {{"error", message}});
}

}  // namespace zibbo::services
