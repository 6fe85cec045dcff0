#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/core/Subscription.h"

// What the two sign-in flows share: the requests with one answer each (every handler goes before it
// runs), and the stored values. The parent's last address lives under "email" in the preference
// store; the password goes only to the services and, once the assessment service has taken it, to
// the SecureStore under "password". A password the service refuses is forgotten. A flow keeps one
// of these as a member, so no answer reaches a flow that is gone.
class SignInRequests {
  public:
    using Answer = std::function<void()>;
    using TextAnswer = std::function<void(const std::string&)>;

    static constexpr const char* EmailKey = "email";
    static constexpr const char* PasswordKey = "password";  // in the SecureStore
    static constexpr const char* ActiveUserKey = "activeUser";
    static constexpr const char* TitleScene = "Title";
    static constexpr const char* ErrorMarker = "Error:";
    static constexpr const char* RefusedMarker = "Incorrect username or password";
    static constexpr const char* NoConnectionMessage =
        "Error: no internet connection. Please connect to the internet and try again.";
    static constexpr const char* AccountNotFoundMessage = "Error: Account not found.";
    static constexpr const char* UnreadableAnswerMessage =
        "Error: the service's answer could not be read. Please try again later.";
    static constexpr const char* AccountReadyMessage =
        "Your family account is ready. It is kept on this computer, so no e-mail is needed.";
    static constexpr const char* WaitingForNetworkStatus = "Waiting for an internet connection...";
    static constexpr const char* SigningInStatus = "Signing in...";

    std::string email;
    std::string password;

    // Whether the device has no connectivity at all (the flows wait for it before any request).
    static bool Offline();
    // Whether the family account lives on this device: the maker's service is the app's own, on
    // loopback, which takes a new family as consented at once (there is no mailbox to send to).
    static bool AccountOnThisDevice();
    // The stored address, "" when there is none.
    static std::string StoredEmail();
    static std::optional<std::string> StoredPassword();
    void StoreEmail() const;
    // Whether a sign-in answer reports a failure, and whether the failure is a refused password.
    static bool IsError(const std::string& result);
    static bool IsRefusal(const std::string& result);
    // Whether a sign-in answer is one the family can go on with: a JSON object whose "success" says
    // true and which carries a session token.
    static bool IsSignedIn(const std::string& result);

    // Signs the family in with `email` and `password`; `complete` hears the result (a text containing
    // "Error:" on failure, also for an answer that does not say the family is signed in) or
    // `notConsented` the missing consent.
    void SignIn(TextAnswer complete, Answer notConsented);
    // False, with nothing sent and no answer to follow, when the device has no connectivity.
    bool CreateGroup(Answer created, Answer consentSent, TextAnswer failed);
    void ResendConsentEmail(Answer consentSent, TextAnswer failed);
    void SendPasswordReminder(const std::string& address, std::function<void(bool sent)> answer);
    // Fetches the family's children; `updated` hears every profile update until StopWatchingUsers().
    void UpdateUsers(Answer updated);
    void StopWatchingUsers();
    // Ends every pending sign-in and account answer.
    void CancelAuthentication();

    // Makes the profile stored under "CurrentUser" current and fades to the title.
    static void LoadTitleScene();
    // Whether the family signed in on this device before: its address and password are remembered
    // and its children are here. Such a family goes on when the services cannot be reached.
    static bool SignedInBefore();
    // Goes on to the title with the children on this device; their lessons keep the recordings for later.
    static void GoOnWithoutTheServices();
    // Whether a sign-in answer says the service gave no answer at all.
    static bool IsNoAnswer(const std::string& result);

  private:
    void ListenForConsentEmail(Answer consentSent, TextAnswer failed);
    void EndSignIn();
    void EndCreation();

    host::Subscription loginComplete;
    host::Subscription loginNotConsented;
    host::Subscription groupCreated;
    host::Subscription consentEmailSent;
    host::Subscription groupCreateFailed;
    host::Subscription passwordReminderSent;
    host::Subscription usersUpdated;
};
