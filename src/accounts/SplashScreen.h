#pragma once

#include <string>

#include "accounts/SignInRequests.h"
#include "host/core/SingleInstance.h"

namespace host {
class Button;
class HostObject;
class Image;
class InputField;
class Selectable;
class Text;
}  // namespace host
class SetResetText;

// The first scene's flow: the logo, then the account panel (sign in, or create the family account
// with its consent e-mail), the family's children fetched as profiles, the new-profile form when
// there are none, and a fade to the title. A family signed in before goes straight through.
// It sits below the scene's canvas, so it goes with the scene; a second one removes itself.
class SplashScreen : public host::SingleInstance<SplashScreen> {
  public:
    static constexpr const char* ConsentMessage =
        "Error: consent not provided. Please check your inbox for a consent email.";
    static constexpr const char* InvalidEmailMessage = "Error: email address is invalid.";
    static constexpr const char* CreatingAccountStatus = "Creating the family account...";
    static constexpr const char* FetchingProfilesStatus = "Fetching the children's profiles...";
    static constexpr const char* SendingStatus = "Sending...";

    host::Image* logo = nullptr;
    host::Image* logoBackground = nullptr;
    host::HostObject* createAccountDialogue = nullptr;
    host::Button* loginButton = nullptr;  // the panel's submit control
    host::HostObject* createUserDialogue = nullptr;
    host::HostObject* emailConfirmationDialogue = nullptr;
    host::Text* emailConfirmationText = nullptr;
    host::Text* errorText = nullptr;
    host::Text* statusText = nullptr;            // what the flow is waiting for, else its notice (optional)
    SetResetText* resendConfirmation = nullptr;  // flashed when a resent e-mail is on its way (optional)
    host::InputField* emailField = nullptr;
    host::InputField* passwordField = nullptr;
    host::Selectable* emailValidation = nullptr;
    bool login = true;
    float fadeTime = 0.3f;
    float startDelay = 5;  // seconds the logo shows before anything else
    bool logoFaded = false;

    void LoginButton();
    void SetLoginOrRegister(bool signIn) { login = signIn; }
    void ResendConsentEmail();
    void SendPasswordReminder();
    void CancelAuthentication();
    void Quit();
    // Shows the panel's message line with this text.
    void SetErrorText(const std::string& text);

    const std::string& Email() const { return requests.email; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    host::Routine _Start();
    host::Routine _FadeLogo();

    void OnKYAuthenticationComplete(const std::string& result);
    void OnKYAuthenticationNotConsented();
    void OnGroupCreated();
    void OnConsentEmailSent();
    void OnGroupCreateFailed(const std::string& message);
    void OnPasswordReminderSent(bool success);
    void OnUsersUpdated();

    void SignIn();
    void ShowAccountPanel(bool shown);
    void ShowConfirmation(bool shown);
    void SetStatus(const std::string& text);
    void SetSubmitUsable(bool usable);
    static void AskPanelToCheckSubmit();

    SignInRequests requests;
    bool signingInByItself = false;  // with the remembered credentials, no parent pressing
    std::string notice;              // shown on the status line while the flow waits for nothing
};
