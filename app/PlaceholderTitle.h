#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

namespace host {
class Button;
class HostObject;
class Text;
}  // namespace host
class TitleMascot;

// The title screen the app shows until the real one lands: the name, Zibbo (who greets the child),
// a Play button that starts the lesson's intro, and an about view with the credits (the back key
// closes it).
class PlaceholderTitle : public host::Behaviour {
  public:
    static constexpr const char* SceneName = "Title";
    static constexpr const char* IntroScene = "PhonicsIntro";
    static constexpr const char* FirstProfileName = "Friend";
    // Registers the scene unless another part of the app already provides one of that name.
    static void Register();

    host::Text* playLabel = nullptr;
    host::HostObject* aboutPanel = nullptr;
    TitleMascot* mascot = nullptr;

    void OnPlay();
    void ShowAbout(bool shown);

  protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

  private:
    static void Build();
    static bool EnsureProfile();
    host::Subscription backSubscription;
};
