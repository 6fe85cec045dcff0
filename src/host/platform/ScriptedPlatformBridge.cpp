/*
 * Answers permission requests from scripted tables and remembers what was granted, so a later
 * check agrees with the earlier answer.
 */
#include "host/platform/ScriptedPlatformBridge.h"

namespace host {

int ScriptedPlatformBridge::CheckSelfPermission(const std::string& permission) {
    return granted.count(permission) ? 0 : -1;  // PackageManager.PERMISSION_GRANTED / DENIED
}

PlatformBridge::PluginAnswer ScriptedPlatformBridge::RequestPermission(const std::string& permission) {
    requested.push_back(permission);
    auto it = answers.find(permission);
    const PluginAnswer answer = it == answers.end() ? PluginAnswer::Granted : it->second;
    // Other answers leave the set alone, so a permission granted beforehand stays held even after
    // a scripted Denied.
    if (answer == PluginAnswer::Granted) granted.insert(permission);
    return answer;
}

bool ScriptedPlatformBridge::RequestAuthorization(Media media) {
    if (authorizeOnRequest) authorized.insert(media);
    return authorizeOnRequest;
}

}  // namespace host
