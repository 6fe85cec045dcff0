#pragma once

#include <map>
#include <set>

#include "host/platform/PlatformBridge.h"

namespace host {

// The stand-in phone: a recent Android with nothing granted until a request is answered. Tests
// script the answers and read what was asked and started.
class ScriptedPlatformBridge : public PlatformBridge {
  public:
    int sdkInt = 33;
    std::string packageName = "org.zibbo.phonics";
    std::set<std::string> granted;                // Android permissions held
    std::map<std::string, PluginAnswer> answers;  // the user's answer per permission
    std::set<Media> authorized;                   // iOS
    bool authorizeOnRequest = true;               // iOS answer
    std::vector<std::string> requested;           // permissions asked, in order
    std::vector<Intent> startedActivities;
    int visibleDisplayFrameHeight = 0;  // 0: unknown (no keyboard shown)

    int SdkInt() override { return sdkInt; }
    int CheckSelfPermission(const std::string& permission) override;
    std::string PackageName() override { return packageName; }
    void StartActivity(const Intent& intent) override { startedActivities.push_back(intent); }
    int VisibleDisplayFrameHeight() override { return visibleDisplayFrameHeight; }
    PluginAnswer RequestPermission(const std::string& permission) override;
    bool IsAuthorized(Media media) override { return authorized.count(media) > 0; }
    bool RequestAuthorization(Media media) override;
};

}  // namespace host
