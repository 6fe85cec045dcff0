#include "common/JsonAnswer.h"

#include <fstream>
#include <sstream>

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

void SendPng(httplib::Response& response, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SendError(response, 404, "No such picture");
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    response.set_content(bytes.str(), "image/png");
}

}  // namespace zibbo::services
