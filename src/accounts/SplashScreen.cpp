#include "accounts/SplashScreen.h"

#include <algorithm>
#include <utility>

#include "accounts/LoginPanelController.h"
#include "accounts/UserManager.h"
#include "host/core/GameClock.h"
#include "host/core/Host.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/util/Prefs.h"
#include "ui/SceneLoader.h"
#include "ui/widgets/SetResetText.h"

void SplashScreen::OnCreate() {
    RegisterInstance();
}

void SplashScreen::OnStart() {
    StartRoutine(_Start());
}

void SplashScreen::OnDestroy() {
    UnregisterInstance();
}

// The device-derived password is never tried: a stored address alone only fills the field.
host::Routine SplashScreen::_Start() {
    co_await host::WaitSeconds{startDelay};
    if (SignInRequests::Offline() && SignInRequests::SignedInBefore()) {
        co_await _FadeLogo();
        SignInRequests::GoOnWithoutTheServices();
        co_return;
    }
    if (SignInRequests::Offline()) {
        SetStatus(SignInRequests::WaitingForNetworkStatus);
        co_await host::WaitWhile{SignInRequests::Offline};
        SetStatus("");
    }
    co_await _FadeLogo();
    std::string stored = SignInRequests::StoredEmail();
    if (!stored.empty()) {
        requests.email = stored;
        if (emailField) emailField->SetText(stored);
        if (auto password = SignInRequests::StoredPassword()) {
            requests.password = *password;
            signingInByItself = true;
            SignIn();
            co_return;
        }
    }
    ShowAccountPanel(true);
}

host::Routine SplashScreen::_FadeLogo() {
    if (logoFaded || !logo) co_return;
    host::Color colour = logo->color;
    float elapsed = 0;
    while (elapsed < fadeTime) {
        elapsed += static_cast<float>(host::GameClock::DeltaTime());
        // Alpha falls linearly with the time passed: with a fadeTime of 0.3 and 0.15 seconds
        // elapsed it is 1 - 0.5 = 0.5. The clamp keeps a long last frame from taking it below 0.
        float alpha = 1 - std::clamp(elapsed / fadeTime, 0.0f, 1.0f);
        logo->color = colour.WithAlpha(alpha);
        if (logoBackground) logoBackground->color = logoBackground->color.WithAlpha(alpha);
        co_await host::NextFrame{};
    }
    // Needed when fadeTime is 0 or less: the loop then never runs, and these lines alone hide the
    // images.
    logo->color = colour.WithAlpha(0);
    if (logoBackground) logoBackground->color = logoBackground->color.WithAlpha(0);
    logoFaded = true;
}

void SplashScreen::LoginButton() {
    signingInByItself = false;
    if (emailField && !emailField->GetText().empty()) {
        requests.email = emailField->GetText();
        requests.StoreEmail();
    }
    if (passwordField && !passwordField->GetText().empty()) requests.password = passwordField->GetText();
    // One request at a time: the answer decides when the control is usable again.
    SetSubmitUsable(false);
    if (errorText) errorText->Object().SetActive(false);
    if (login) {
        SignIn();
        return;
    }
    bool sent = requests.CreateGroup([this] { OnGroupCreated(); }, [this] { OnConsentEmailSent(); },
                                     [this](const std::string& message) { OnGroupCreateFailed(message); });
    if (!sent) {
        SetErrorText(SignInRequests::NoConnectionMessage);
        SetSubmitUsable(true);
        return;
    }
    SetStatus(CreatingAccountStatus);
}

void SplashScreen::SignIn() {
    SetStatus(SignInRequests::SigningInStatus);
    requests.SignIn([this](const std::string& result) { OnKYAuthenticationComplete(result); },
                    [this] { OnKYAuthenticationNotConsented(); });
}

void SplashScreen::OnGroupCreated() {
    SetStatus("");
    ShowAccountPanel(false);
    if (LoginPanelController::instance) LoginPanelController::instance->LoginPanel();
    // Made on this device, the account needed no e-mail: the parent is told why none comes.
    if (SignInRequests::AccountOnThisDevice()) notice = SignInRequests::AccountReadyMessage;
    LoginButton();
}

// Serves both a creation and a resend. The text names `requests.email`, the address the request
// went to, since the field may have been edited meanwhile.
void SplashScreen::OnConsentEmailSent() {
    SetStatus("");
    ShowAccountPanel(false);
    if (emailConfirmationText) {
        emailConfirmationText->text =
            "An Email has been sent to " + requests.email +
            ". In order to proceed, click the link contained within the email, then click OK to proceed. If you do "
            "not receive an email, please ensure that it has not been sent to your Spam/Junk mail. ";
    }
    if (LoginPanelController::instance) LoginPanelController::instance->LoginPanel();
    ShowConfirmation(true);
}

void SplashScreen::OnGroupCreateFailed(const std::string& message) {
    SetStatus("");
    SetErrorText("Error: " + message);
    SetSubmitUsable(true);
}

// A failure leaves the confirmation dialogue open, so the parent can try again; unlike
// OnGroupCreateFailed, it does not touch the submit control.
void SplashScreen::ResendConsentEmail() {
    SetStatus(SendingStatus);
    requests.ResendConsentEmail(
        [this] {
            OnConsentEmailSent();
            if (resendConfirmation) resendConfirmation->Run();
        },
        [this](const std::string& message) {
            SetStatus("");
            SetErrorText("Error: " + message);
        });
}

void SplashScreen::CancelAuthentication() {
    SetStatus("");
    ShowConfirmation(false);
    ShowAccountPanel(true);
    // Dropping the subscriptions keeps a late answer from changing the dialogues again.
    // LoginButton had disabled the submit control and no answer will now restore it, hence the
    // call to the panel below.
    requests.CancelAuthentication();
    AskPanelToCheckSubmit();
}

// The password is not stored on this path, as SignIn does that only for a successful result, but
// it stays in `requests` for another attempt.
void SplashScreen::OnKYAuthenticationNotConsented() {
    SetStatus("");
    SetErrorText(ConsentMessage);
    ShowAccountPanel(false);
    ShowConfirmation(true);
}

void SplashScreen::OnKYAuthenticationComplete(const std::string& result) {
    SetStatus("");
    const bool automatic = std::exchange(signingInByItself, false);
    if (automatic && SignInRequests::IsNoAnswer(result) && SignInRequests::SignedInBefore()) {
        SignInRequests::GoOnWithoutTheServices();
        return;
    }
    if (SignInRequests::IsError(result)) {
        SetErrorText(result);
        ShowConfirmation(false);
        ShowAccountPanel(true);
        // A refused password leaves the control as the submit left it, until the fields change.
        if (!SignInRequests::IsRefusal(result)) AskPanelToCheckSubmit();
        return;
    }
    ShowAccountPanel(false);
    ShowConfirmation(false);
    SetStatus(FetchingProfilesStatus);
    requests.UpdateUsers([this] { OnUsersUpdated(); });
}

// Each child added raises an update, and the fetch one more at its end; the first with a profile
// in the table moves on.
void SplashScreen::OnUsersUpdated() {
    SetStatus("");
    // A failed fetch raises the update too, so profiles loaded from the store still lead to the
    // title, and the form appears only when the table is really empty.
    if (UserManager::Users().empty()) {
        ShowAccountPanel(false);
        if (createUserDialogue) createUserDialogue->SetActive(true);
        return;  // still listening: the profile made in the form raises the update again
    }
    // Done before the fade: with three children fetched, the first one's update gets here, and the
    // other updates would otherwise each start a fade of their own.
    requests.StopWatchingUsers();
    std::string active = host::Prefs::GetString(SignInRequests::ActiveUserKey);
    // If the stored name is empty or unknown, the profile the table already holds as current is
    // kept.
    if (!active.empty() && UserManager::FindUser(active)) UserManager::SetUser(active);
    SceneLoader::Instance().FadeToScene(SignInRequests::TitleScene, host::Color::White());
}

void SplashScreen::SendPasswordReminder() {
    // The address counts as valid while `emailValidation` is interactable. The null check on
    // `emailField` also covers OnPasswordReminderSent, which uses the field without checking it.
    if (!emailField || !emailValidation || !emailValidation->interactable()) {
        SetErrorText(InvalidEmailMessage);
        return;
    }
    SetStatus(SendingStatus);
    requests.SendPasswordReminder(emailField->GetText(), [this](bool sent) { OnPasswordReminderSent(sent); });
}

void SplashScreen::OnPasswordReminderSent(bool success) {
    SetStatus("");
    // Success and failure share the error line, so the success text carries its own colour tag.
    SetErrorText(success ? "<color=#000000ff>Password reminder sent to " + emailField->GetText() + "</color>"
                         : SignInRequests::AccountNotFoundMessage);
}

void SplashScreen::Quit() {
    host::Host::Current().RequestQuit();
}

void SplashScreen::SetErrorText(const std::string& text) {
    if (!errorText) return;
    errorText->text = text;
    errorText->Object().SetActive(true);
}

void SplashScreen::ShowAccountPanel(bool shown) {
    if (createAccountDialogue) createAccountDialogue->SetActive(shown);
}

void SplashScreen::ShowConfirmation(bool shown) {
    if (emailConfirmationDialogue) emailConfirmationDialogue->SetActive(shown);
}

void SplashScreen::SetStatus(const std::string& text) {
    if (!statusText) return;
    statusText->text = text.empty() ? notice : text;
    statusText->Object().SetActive(!statusText->text.empty());
}

void SplashScreen::SetSubmitUsable(bool usable) {
    if (loginButton) loginButton->SetInteractable(usable);
}

void SplashScreen::AskPanelToCheckSubmit() {
    if (LoginPanelController::instance) LoginPanelController::instance->ActivateSubmitButton();
}
