#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/core/SingleInstance.h"
#include "host/core/Subscription.h"

namespace host {
class Animator;
class AudioSource;
class HostObject;
class RectTransform;
class Text;
}  // namespace host
class User;

// The title: the current child's name on a button that opens the list of every child on the device
// (with the button for a new child), the Play button that pulses when it invites a press, and the
// adults' panels behind the parent gate. The first time the title is shown for a child, Zibbo and
// the narrator greet them. The latest one created is the instance.
class TitleScreen : public host::SingleInstance<TitleScreen> {
  public:
    static constexpr const char* RunBeforeSuffix = "RunBefore";
    static constexpr const char* Pulse = "Pulse";
    static constexpr const char* FailedGateLine = "oh there may be a problem ask an adult for help";
    static constexpr float MusicVolume = 0.35f;

    // Builds a profile row (the copy of the row template) in the list's content; the row carries a
    // SelectUserButton.
    using RowTemplate = std::function<host::HostObject&(host::HostObject& content)>;

    host::AudioSource* musicSource = nullptr;
    host::Text* userName = nullptr;
    host::HostObject* userList = nullptr;
    host::HostObject* addUserButton = nullptr;
    host::RectTransform* userListContent = nullptr;
    RowTemplate userButtonTemplate;
    float userButtonHeight = 100;
    float userButtonPadding = 5;
    host::Animator* playButtonAnimator = nullptr;
    host::HostObject* ageGatePanel = nullptr;
    host::HostObject* createUserPanel = nullptr;
    host::HostObject* privacyPolicyPanel = nullptr;

    void LoadScene(const std::string& scene);
    void UserButton();
    void UpdateUserList();
    void UpdateUser();
    void CloseAllPanels();
    // Runs an adult-only action once the parent gate is passed; a wrong year leads nowhere.
    void ThroughParentGate(std::function<void()> action);

    static std::string RunBeforeKey(const User& user);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    host::Routine _Greet();
    void ShowList(bool shown);
    bool CloseFirstOpenPanel();

    host::Subscription usersUpdated;
    host::Subscription backKey;
    host::Subscription gateAnswer;
    size_t listedUsers = 0;
};
