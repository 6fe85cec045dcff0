#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

namespace host {
class Button;
class HostObject;
class Text;
}  // namespace host
class TitleMascot;

// The title screen the app shows until the lesson scenes take over: the name, Zibbo, a Play button
// that answers (Zibbo greets the child), and an about view with the credits (the back key closes it).
class PlaceholderTitle : public host::Behaviour {
  public:
    static constexpr const char* SceneName = "Title";
    // Registers the scene unless another part of the app already provides one of that name.
    static void Register();

    host::Text* playLabel = nullptr;
    host::HostObject* aboutPanel = nullptr;
    TitleMascot* mascot = nullptr;

    void OnPlay();
    void ShowAbout(bool shown);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static void Build();
    host::Subscription backSubscription;
    int plays = 0;
};
