/*
 * Serves a JSON configuration per application id from the remote_config table. Registration
 * creates the table and seeds a row for the configured application; each request then checks the
 * credential, loads the row named in the path and completes it before answering.
 */
#include <nlohmann/json.hpp>

#include "common/JsonAnswer.h"
#include "common/ServiceDb.h"
#include "common/ServiceUrl.h"
#include "host/core/Log.h"
#include "server/Endpoints.h"

namespace zibbo::services {
namespace {

// The address of the assessment service depends on the port bound at run time, so a stored
// configuration without "apiBaseUrl" gets this listener's own address when it is answered.
const nlohmann::json& DefaultRemoteConfig() {
    // Used only to seed the table, so changing these values does not alter a row that is already
    // stored.
    static const nlohmann::json config = {
        {"bufferSize", 20},      {"okThreshold", 35},       {"goodThreshold", 60},      {"badColour", "#FF0000"},
        {"okColour", "#FFEB04"}, {"goodColour", "#00FF00"}, {"silenceThreshold", 0.02},
    };
    return config;
}

void CreateSchema(ServiceDb& db, const std::string& appId) {
    db.Exec("CREATE TABLE IF NOT EXISTS remote_config (app_id TEXT PRIMARY KEY, config TEXT NOT NULL)");
    // OR IGNORE keeps an existing row, so an edited configuration survives a restart.
    db.Query("INSERT OR IGNORE INTO remote_config (app_id, config) VALUES (?, ?)",
             {appId, DefaultRemoteConfig().dump()});
}

void AnswerConfig(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!CheckMakerCredential(request, response, context.settings)) return;
    const std::string appId = request.matches[1];
    auto rows = context.db.Query("SELECT config FROM remote_config WHERE app_id = ?", {appId});
    if (rows.empty()) {
        SendError(response, 404, "Unknown application");
        return;
    }
    // With exceptions off, malformed text becomes a discarded value, which also fails is_object,
    // so one branch handles both bad JSON and valid JSON such as [1].
    auto config = nlohmann::json::parse(ServiceDb::Text(rows[0][0]), nullptr, false);
    if (!config.is_object()) {
        host::Log::Error("zibbo-services: stored remote configuration is not a JSON object");
        SendError(response, 500, "Stored configuration is damaged");
        return;
    }
    // A stored address wins. The added one goes into the answer only, not into the table.
    if (!config.contains("apiBaseUrl")) config["apiBaseUrl"] = ServiceUrl(request) + "v1/";
    SendJson(response, 200, config);
}

}  // namespace

void RegisterConfigEndpoints(ServiceContext& context) {
    // The table must exist before the route can query it. The handler keeps a reference to
    // context, which must outlive it.
    CreateSchema(context.db, context.settings.appId);
    context.http.Get("/quorvel/config/([^/]+)",
                     [&context](const httplib::Request& request, httplib::Response& response) {
                         AnswerConfig(context, request, response);
                     });
}

}  // namespace zibbo::services
