#include "accounts/SignInRequests.h"

#include "accounts/QVCommunicationsManager.h"
#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYResponseCode.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/util/Json.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "settings/QVSettings.h"
#include "ui/SceneLoader.h"

using KrelbyLabs::KYCommunicationsManager;
using Quorvel::QVCommunicationsManager;

bool SignInRequests::Offline() {
    return host::Network::Reachability() == host::NetworkReachability::NotReachable;
}

bool SignInRequests::AccountOnThisDevice() {
    return host::Network::IsLoopbackHost(host::Network::HostOf(Quorvel::QVSettings::QuorvelURL()));
}

std::string SignInRequests::StoredEmail() {
    return host::Prefs::GetString(EmailKey);
}

std::optional<std::string> SignInRequests::StoredPassword() {
    return host::SecureStore::Get(PasswordKey);
}

// The address is saved at once, so StoredEmail can fill the field at the next start even if the
// sign-in that follows fails.
void SignInRequests::StoreEmail() const {
    host::Prefs::SetString(EmailKey, email);
    host::Prefs::Save();
}

bool SignInRequests::IsError(const std::string& result) {
    return result.find(ErrorMarker) != std::string::npos;
}

// SignIn asks this only after IsError has matched, so a refusal there needs both markers, as in
// "Error: Incorrect username or password".
bool SignInRequests::IsRefusal(const std::string& result) {
    return result.find(RefusedMarker) != std::string::npos;
}

bool SignInRequests::IsSignedIn(const std::string& result) {
    const auto answer = host::Json::Parse(result);
    if (!answer.is_object()) return false;
    const auto success = answer.find("success");
    const auto token = answer.find("token");
    // As the profiles read it: the member's text says true.
    const std::string successText =
        success == answer.end() ? "" : success->is_string() ? success->get<std::string>() : success->dump();
    return successText.find("true") != std::string::npos && token != answer.end() && token->is_string() &&
           !token->get<std::string>().empty();
}

void SignInRequests::SignIn(TextAnswer complete, Answer notConsented) {
    loginComplete = KYCommunicationsManager::OnLoginComplete.Listen([this, complete](const std::string& answer) {
        EndSignIn();
        // An answer that does not say so is no sign-in: going on would show an empty family.
        const std::string result = IsError(answer) || IsSignedIn(answer) ? answer : UnreadableAnswerMessage;
        if (!IsError(result)) {
            host::SecureStore::Set(PasswordKey, password);
        } else if (IsRefusal(result)) {
            // Neither kept for the next submit nor tried again at the next start.
            password.clear();
            host::SecureStore::Delete(PasswordKey);
        }
        complete(result);
    });
    loginNotConsented = KYCommunicationsManager::OnLoginNotConsented.Listen([this, notConsented] {
        EndSignIn();
        notConsented();
    });
    KYCommunicationsManager::Authenticate(email, password, KrelbyLabs::UserType::Group);
}

bool SignInRequests::CreateGroup(Answer created, Answer consentSent, TextAnswer failed) {
    groupCreated = QVCommunicationsManager::OnGroupCreated.Listen([this, created] {
        EndCreation();
        created();
    });
    ListenForConsentEmail(std::move(consentSent), std::move(failed));
    if (QVCommunicationsManager::CreateGroup(email, password)) return true;
    // No answer follows a false return, so the handlers are dropped here; left in place, they
    // could react to the events of a later request.
    EndCreation();
    return false;
}

// The same two answers as a creation, so a failed resend is told too.
void SignInRequests::ResendConsentEmail(Answer consentSent, TextAnswer failed) {
    ListenForConsentEmail(std::move(consentSent), std::move(failed));
    QVCommunicationsManager::ResendConsentEmail(email);
}

void SignInRequests::ListenForConsentEmail(Answer consentSent, TextAnswer failed) {
    consentEmailSent = QVCommunicationsManager::OnConsentEmailSent.Listen([this, consentSent] {
        EndCreation();
        consentSent();
    });
    groupCreateFailed = QVCommunicationsManager::OnGroupCreateFailed.Listen([this, failed](const std::string& message) {
        EndCreation();
        failed(message);
    });
}

void SignInRequests::SendPasswordReminder(const std::string& address, std::function<void(bool)> answer) {
    // This subscription belongs to neither EndSignIn nor EndCreation, so CancelAuthentication
    // leaves a pending reminder waiting.
    passwordReminderSent = QVCommunicationsManager::OnPasswordReminderSent.Listen([this, answer](bool sent) {
        passwordReminderSent.Reset();
        answer(sent);
    });
    QVCommunicationsManager::SendPasswordReminder(address);
}

void SignInRequests::UpdateUsers(Answer updated) {
    // Unlike the other handlers, this one stays after it fires, because one fetch can raise
    // several updates.
    usersUpdated = UserManager::OnUsersUpdated.Listen(std::move(updated));
    UserManager::UpdateUsers();
}

void SignInRequests::StopWatchingUsers() {
    usersUpdated.Reset();
}

void SignInRequests::CancelAuthentication() {
    EndSignIn();
    EndCreation();
}

void SignInRequests::LoadTitleScene() {
    // For a name that is not in the table SetUser only logs, so a stale key leaves the current
    // profile as it was.
    if (host::Prefs::HasKey(UserManager::CurrentUserKey)) {
        UserManager::SetUser(host::Prefs::GetString(UserManager::CurrentUserKey));
    }
    SceneLoader::Instance().FadeToScene(TitleScene, host::Color::White());
}

bool SignInRequests::SignedInBefore() {
    return !StoredEmail().empty() && StoredPassword() && !UserManager::Users().empty();
}

void SignInRequests::GoOnWithoutTheServices() {
    host::Log::Info("Sign-in: the services cannot be reached; the family signed in before goes on with its children");
    LoadTitleScene();
}

bool SignInRequests::IsNoAnswer(const std::string& result) {
    return result == std::string("Error: ") + KrelbyLabs::KYResponseCode::NoAnswerMessage;
}

void SignInRequests::EndSignIn() {
    loginComplete.Reset();
    loginNotConsented.Reset();
}

void SignInRequests::EndCreation() {
    groupCreated.Reset();
    consentEmailSent.Reset();
    groupCreateFailed.Reset();
}
