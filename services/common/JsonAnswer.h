#pragma once

#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace zibbo::services {

// Every answer of the services but a picture is JSON; errors carry {"error": message}.
void SendJson(httplib::Response& response, int status, const nlohmann::json& body);
// An answer whose JSON text is already written.
void SendJsonText(httplib::Response& response, int status, const std::string& json);
void SendError(httplib::Response& response, int status, const std::string& message);
// A PNG file of the services' resources, or a 404 error when there is none.
void SendPng(httplib::Response& response, const std::filesystem::path& file);

}  // namespace zibbo::services
