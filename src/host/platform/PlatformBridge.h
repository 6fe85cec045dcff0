#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

// What the app asks of the phone's framework, kept to the calls it makes. On a desktop the
// scriptable stand-in answers (ScriptedPlatformBridge), so the Android and iOS branches run and
// are tested here; a device build would install its own implementation.
class PlatformBridge {
  public:
    // The runtime-permission plug-in's answers.
    enum class PluginAnswer { Granted, ShouldAsk, Denied, Unknown };
    enum class Media { Microphone, Camera };

    struct Intent {
        std::string action;
        std::string data;  // an address ("package:...")
        std::vector<std::string> categories;
        int flags = 0;
        friend bool operator==(const Intent&, const Intent&) = default;
    };

    virtual ~PlatformBridge() = default;

    // Android: the API level (Build.VERSION.SDK_INT).
    virtual int SdkInt() = 0;
    // Android: the current activity's checkSelfPermission; 0 is granted.
    virtual int CheckSelfPermission(const std::string& permission) = 0;
    virtual std::string PackageName() = 0;
    // Android: Uri.fromParts(scheme, part, fragment) as text.
    virtual std::string UriFromParts(const std::string& scheme, const std::string& part, const std::string& fragment);
    virtual void StartActivity(const Intent& intent) = 0;
    // Android: the height in pixels of the current activity's view's visible display frame
    // (getWindowVisibleDisplayFrame), which an on-screen keyboard shortens; 0 or less when unknown.
    virtual int VisibleDisplayFrameHeight() = 0;
    // Android plug-in: asks the user and returns once they have answered.
    virtual PluginAnswer RequestPermission(const std::string& permission) = 0;
    // iOS: whether the user has authorised the device, and asking for it (returns the answer).
    virtual bool IsAuthorized(Media media) = 0;
    virtual bool RequestAuthorization(Media media) = 0;

    static PlatformBridge& Current();
    static void Install(std::unique_ptr<PlatformBridge> bridge);  // nullptr: the stand-in again
};

}  // namespace host
