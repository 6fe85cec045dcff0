#include "accounts/ModularSplashScreen.h"

#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "host/core/Log.h"
#include "host/util/Prefs.h"
#include "ui/UIStateMachine.h"
#include "variables/GameEvent.h"
#include "variables/IntObject.h"
#include "variables/StringObject.h"

using KrelbyLabs::KYCommunicationsManager;

namespace {

// An event that is not set is skipped, so the flow runs on without it.
void Raise(GameEvent* event) {
    if (event) event->Raise();
}

}  // namespace

void ModularSplashScreen::OnCreate() {
    RegisterInstance();
}

void ModularSplashScreen::OnDestroy() {
    UnregisterInstance();
}

void ModularSplashScreen::CheckLoginDetails() {
    StartRoutine(_CheckLoginDetails());
}

host::Routine ModularSplashScreen::_CheckLoginDetails() {
    if (startDelay > 0) co_await host::WaitSeconds{startDelay};
    host::Log::Info("Check login details");
    if (SignInRequests::Offline() && SignInRequests::SignedInBefore()) {
        SignInRequests::GoOnWithoutTheServices();
        co_return;
    }
    if (SignInRequests::Offline()) {
        SetStatus(SignInRequests::WaitingForNetworkStatus);
        co_await host::WaitWhile{SignInRequests::Offline};
        SetStatus("");
    }
    std::string stored = SignInRequests::StoredEmail();
    if (!stored.empty()) {
        host::Log::Info("Login details exist");
        requests.email = stored;
        SetShared(emailVariable, stored);
        if (auto password = SignInRequests::StoredPassword()) {
            // Kept out of the shared password string: the screens never show a stored password.
            requests.password = *password;
            automatic = true;
            SetStatus(SignInRequests::SigningInStatus);
            requests.SignIn([this](const std::string& result) { OnKYAuthenticationComplete(result); },
                            [this] { OnKYAuthenticationNotConsented(); });
            co_return;
        }
    } else {
        SetShared(emailVariable, "");
    }
    SetShared(passwordVariable, "");
    Enter(welcomeState);
}

// An empty shared string keeps what the flow has: the check-your-e-mail screen signs in again with
// the credentials in use, which may be stored ones that no screen holds.
void ModularSplashScreen::TakeCredentials() {
    if (!Shared(emailVariable).empty()) requests.email = Shared(emailVariable);
    if (!Shared(passwordVariable).empty()) requests.password = Shared(passwordVariable);
    requests.StoreEmail();
}

void ModularSplashScreen::Login() {
    TakeCredentials();
    // The parent is already on a screen with a form, so a failure must show its message there and
    // not move to the welcome screen.
    automatic = false;
    SetStatus(SignInRequests::SigningInStatus);
    requests.SignIn([this](const std::string& result) { OnKYAuthenticationComplete(result); },
                    [this] { OnKYAuthenticationNotConsented(); });
}

void ModularSplashScreen::OnKYAuthenticationNotConsented() {
    SetStatus("");
    host::Log::Info("Requires consent");
    automatic = false;
    Enter(checkEmail);
    ShowError(ConsentMessage);
}

void ModularSplashScreen::OnKYAuthenticationComplete(const std::string& result) {
    SetStatus("");
    if (automatic && SignInRequests::IsNoAnswer(result) && SignInRequests::SignedInBefore()) {
        automatic = false;
        SignInRequests::GoOnWithoutTheServices();
        return;
    }
    if (SignInRequests::IsError(result)) {
        host::Log::Info("Login failed");
        if (SignInRequests::IsRefusal(result)) SetShared(passwordVariable, "");
        if (automatic) Enter(welcomeState);
        automatic = false;
        ShowError(result);
        return;
    }
    host::Log::Info("Logged in successfully");
    automatic = false;
    SetStatus(WorkingStatus);
    requests.UpdateUsers([this] { OnUsersUpdated(); });
}

// The first update ends the wait; the screens answer onUsersUpdated with CheckUserCount().
void ModularSplashScreen::OnUsersUpdated() {
    SetStatus("");
    // Watching stops before the event goes out; otherwise a later refresh of the profiles could
    // raise it again and repeat the steps that follow.
    requests.StopWatchingUsers();
    Raise(onUsersUpdated);
}

void ModularSplashScreen::CheckUserCount() {
    const auto& users = UserManager::Users();
    // The return also protects users.front() below, which needs at least one profile.
    if (users.empty()) {
        Raise(zeroUsersFound);
        return;
    }
    if (host::Prefs::HasKey(SignInRequests::ActiveUserKey)) {
        auto active = UserManager::FindUser(host::Prefs::GetString(SignInRequests::ActiveUserKey));
        // A stored key that matches no profile falls back to the first one. Without a stored key
        // the current user is left as it is.
        UserManager::SetCurrentUser(active ? active : users.front());
    }
    LoadTitleScene();
}

void ModularSplashScreen::LoadTitleScene() {
    SignInRequests::LoadTitleScene();
}

void ModularSplashScreen::CreateGroup() {
    TakeCredentials();
    bool sent = requests.CreateGroup([this] { OnGroupCreated(); }, [this] { OnConsentEmailSent(); },
                                     [this](const std::string& message) { OnGroupCreateFailed(message); });
    // False means that nothing was sent. The working status is set only after this check, since no
    // callback would come to clear it.
    if (!sent) {
        ShowError(SignInRequests::NoConnectionMessage);
        return;
    }
    SetStatus(WorkingStatus);
}

// An authorised family is not signed in at once: the parent goes on from the check-your-e-mail
// screen, or, for an account made on this device, from the screen saying it is ready.
void ModularSplashScreen::OnGroupCreated() {
    SetStatus("");
    Enter(SignInRequests::AccountOnThisDevice() && accountReady ? accountReady : checkEmail);
}

void ModularSplashScreen::OnConsentEmailSent() {
    SetStatus("");
    Enter(checkEmail);
}

void ModularSplashScreen::OnGroupCreateFailed(const std::string& message) {
    SetStatus("");
    ShowError("Error: " + message);
}

void ModularSplashScreen::ResendConsentEmail() {
    SetStatus(WorkingStatus);
    // Both outcomes use the handlers of the group creation, so a failure here also reads "Error: "
    // followed by the message.
    requests.ResendConsentEmail([this] { OnConsentEmailSent(); },
                                [this](const std::string& message) { OnGroupCreateFailed(message); });
}

void ModularSplashScreen::SendPasswordReminder() {
    SetStatus(WorkingStatus);
    // The address is taken straight from the shared string, so asking for a reminder does not
    // change the credentials held in `requests`.
    requests.SendPasswordReminder(Shared(emailVariable), [this](bool sent) { OnPasswordReminderSent(sent); });
}

void ModularSplashScreen::OnPasswordReminderSent(bool success) {
    SetStatus("");
    if (!success) {
        ShowError(SignInRequests::AccountNotFoundMessage);
        return;
    }
    // The confirmation travels in the error string, with a colour tag that makes it opaque black.
    // displayError is not raised, as nothing failed.
    SetErrorText("<color=#000000ff>Password reminder sent to " + Shared(emailVariable) + "</color>");
    Enter(passwordReminderSent);
}

void ModularSplashScreen::CancelAuthentication() {
    SetStatus("");
    requests.CancelAuthentication();
}

void ModularSplashScreen::CreateUser() {
    // Listening starts before the request is made, so its answer cannot be missed.
    userCreated = KYCommunicationsManager::OnUserCreated.Listen([this](bool success) { OnUserCreated(success); });
    SetStatus(WorkingStatus);
    // Without an age object the age is sent as "0".
    KYCommunicationsManager::CreateUser(Shared(createUserNameObject),
                                        std::to_string(createUserAgeObject ? createUserAgeObject->Value() : 0));
}

void ModularSplashScreen::OnUserCreated(bool success) {
    // The event is shared with other callers of CreateUser, such as the new-child form. Dropping
    // the subscription after one answer keeps a later answer to them from being handled here.
    userCreated.Reset();
    if (!success) {
        SetStatus("");
        ShowError(CreateUserFailedMessage);
        return;
    }
    // The working status stays up through the fetch; OnUsersUpdated clears it.
    requests.UpdateUsers([this] { OnUsersUpdated(); });
}

void ModularSplashScreen::SetErrorText(const std::string& text) {
    SetShared(loginErrorVariable, text);
}

void ModularSplashScreen::ShowError(const std::string& text) {
    SetErrorText(text);
    Raise(displayError);
}

void ModularSplashScreen::SetStatus(const std::string& text) {
    // Without a status variable statusChanged is not raised either.
    if (!statusVariable) return;
    statusVariable->SetValue(text);
    Raise(statusChanged);
}

// Staying on the screen shown is not a transition (a resend from the check-your-e-mail screen).
void ModularSplashScreen::Enter(UIState* state) {
    if (stateMachine && state && stateMachine->ActiveState() != state) stateMachine->SetActiveState(state);
}

void ModularSplashScreen::SetShared(StringObject* variable, const std::string& value) {
    if (variable) variable->SetValue(value);
}

std::string ModularSplashScreen::Shared(const StringObject* variable) {
    // A missing variable reads as empty, which TakeCredentials takes as "keep the value in use".
    return variable ? variable->Value() : std::string();
}
