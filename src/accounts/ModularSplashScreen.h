#pragma once

#include <string>

#include "accounts/SignInRequests.h"
#include "host/core/SingleInstance.h"

class GameEvent;
class IntObject;
class StringObject;
class UIState;
class UIStateMachine;

// The sign-in flow with its screens as states of a UI state machine: the same requests and stored
// values as the account panel's flow, exchanged with the screens through shared strings and events.
// It also creates the family's first child when there is none. A second one removes itself.
class ModularSplashScreen : public host::SingleInstance<ModularSplashScreen> {
  public:
    static constexpr const char* ConsentMessage = "Consent not granted. Please follow above instructions.";
    static constexpr const char* CreateUserFailedMessage = "Could not create user - please try again";
    static constexpr const char* WorkingStatus = "One moment...";

    UIStateMachine* stateMachine = nullptr;
    StringObject* emailVariable = nullptr;
    StringObject* passwordVariable = nullptr;
    StringObject* loginErrorVariable = nullptr;
    StringObject* createUserNameObject = nullptr;
    IntObject* createUserAgeObject = nullptr;
    UIState* welcomeState = nullptr;
    UIState* checkEmail = nullptr;
    UIState* accountReady = nullptr;  // an account made on this device, which needs no e-mail
    UIState* passwordReminderSent = nullptr;
    GameEvent* displayError = nullptr;
    GameEvent* onUsersUpdated = nullptr;
    GameEvent* zeroUsersFound = nullptr;
    // What the flow is waiting for ("" when nothing), raised through statusChanged (both optional).
    StringObject* statusVariable = nullptr;
    GameEvent* statusChanged = nullptr;
    float startDelay = 0;  // seconds the first screen shows before the stored details are checked

    void CheckLoginDetails();
    void Login();
    void CreateGroup();
    void ResendConsentEmail();
    void SendPasswordReminder();
    void CancelAuthentication();
    void CreateUser();
    void CheckUserCount();
    void LoadTitleScene();
    void SetErrorText(const std::string& text);

    const std::string& Email() const { return requests.email; }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    host::Routine _CheckLoginDetails();

    void OnKYAuthenticationComplete(const std::string& result);
    void OnKYAuthenticationNotConsented();
    void OnGroupCreated();
    void OnConsentEmailSent();
    void OnGroupCreateFailed(const std::string& message);
    void OnPasswordReminderSent(bool success);
    void OnUserCreated(bool success);
    void OnUsersUpdated();

    void TakeCredentials();
    void ShowError(const std::string& text);
    void SetStatus(const std::string& text);
    void Enter(UIState* state);
    static void SetShared(StringObject* variable, const std::string& value);
    static std::string Shared(const StringObject* variable);

    SignInRequests requests;
    host::Subscription userCreated;
    // The stored details are being tried while only the first screen shows: a failure then moves
    // on to the welcome screen, whose message line can show it.
    bool automatic = false;
};
