#include "common/JsonAnswer.h"

namespace zibbo::services {

void SendJson(httplib::Response& response, int status, const nlohmann::json& body) {
    // Replacing invalid UTF-8 keeps a stray byte in stored data from turning an answer into an exception.
    SendJsonText(response, status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SendJsonText(httplib::Response& response, int status, const std::string& json) {
    response.status = status;
    response.set_content(json, "application/json");
}

void SendError(httplib::Response& response, int status, const std::string& message) {
    SendJson(response, status, {{"error", message}});
}

}  // namespace zibbo::services
