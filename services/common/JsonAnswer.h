#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace zibbo::services {

// Every answer of the services is JSON; errors carry {"error": message}.
void SendJson(httplib::Response& response, int status, const nlohmann::json& body);
// An answer whose JSON text is already written.
void SendJsonText(httplib::Response& response, int status, const std::string& json);
void SendError(httplib::Response& response, int status, const std::string& message);

}  // namespace zibbo::services
