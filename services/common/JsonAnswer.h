#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace zibbo::services {

// Every answer of the services is JSON; errors carry {"error": message}.
void SendJson(httplib::Response& response, int status, const nlohmann::json& body);
void SendError(httplib::Response& response, int status, const std::string& message);

}  // namespace zibbo::services
