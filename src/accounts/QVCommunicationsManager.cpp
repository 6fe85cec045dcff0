#include "accounts/QVCommunicationsManager.h"

#include <nlohmann/json.hpp>

#include "accounts/LogRedaction.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/util/BuildSettings.h"
#include "host/util/DeviceInfo.h"
#include "host/util/Json.h"
#include "settings/QVSettings.h"

using KrelbyLabs::DebugFlag;
using KrelbyLabs::KrelbyManager;

namespace Quorvel {
namespace {

constexpr long statusOk = 200;
// Only the creation gives this status a meaning of its own, an address already in use; the other
// two requests treat it like any other failure.
constexpr long statusExists = 400;
// Members of the service's answers that would put the parent's address or a secret into the log.
const std::vector<std::string> privateMembers = {"email", "username", "password", "token"};

void WriteCommunications(const std::string& line, host::LogLevel level = host::LogLevel::Info) {
    KrelbyManager::Write(DebugFlag::Communications, line, level);
}

}  // namespace

void QVCommunicationsManager::OnCreate() {
    ReplaceInstance();
}

void QVCommunicationsManager::OnDestroy() {
    UnregisterInstance();
}

bool QVCommunicationsManager::CreateGroup(const std::string& email, const std::string& password) {
    if (host::Network::Reachability() == host::NetworkReachability::NotReachable) {
        WriteCommunications("QV communications manager: Group creation failed - no internet access");
        return false;
    }
    // The parent's address stays out of the log.
    WriteCommunications("QV communications manager: Creating group for email " +
                        LogRedaction::WithholdAddresses(email));
    auto request = Post("family", {{"username", email},
                                   {"password", password},
                                   {"device_name", host::DeviceInfo::Name()},
                                   {"device_model", host::DeviceInfo::Model()},
                                   {"device_system", host::DeviceInfo::OperatingSystem()}});
    // The creation is the one request whose successful answer is read as JSON; the others look
    // only at the status.
    request->SetHeader("Accept", "application/json");
    auto& self = Instance();
    self.StartRoutine(self._CreateGroup(std::move(request)));
    return true;
}

void QVCommunicationsManager::ResendConsentEmail(const std::string& email) {
    auto& self = Instance();
    self.StartRoutine(self._ResendConsentEmail(Post("family/consent/resend", {{"email", email}})));
}

void QVCommunicationsManager::SendPasswordReminder(const std::string& email) {
    auto& self = Instance();
    self.StartRoutine(self._SendPasswordReminder(Post("family/password/reminder", {{"email", email}})));
}

std::shared_ptr<host::WebRequest> QVCommunicationsManager::Post(const std::string& path,
                                                                std::vector<host::FormField> fields) {
    // The path is appended as it stands, without a slash in between, so the configured base
    // address has to end in one.
    auto request = host::WebRequest::PostForm(QVSettings::QuorvelURL() + path, std::move(fields));
    request->SetHeader("Authorization", " Basic " + QVSettings::QuorvelCredentials());
    // Limits how long a routine can wait for a server that does not answer.
    request->SetTimeout(KrelbyLabs::KYSettings::RequestTimeout());
    return request;
}

host::Routine QVCommunicationsManager::_CreateGroup(std::shared_ptr<host::WebRequest> request) {
    request->Send();
    co_await *request;
    if (request->Status() != statusOk) {
        LogFailure(*request);
        OnGroupCreateFailed.Invoke(request->Status() == statusExists ? "Account with this email address already exists."
                                                                     : GeneralFailureMessage(*request));
        co_return;
    }
    host::Log::Info(LogRedaction::Redact(request->Text(), privateMembers));
    auto answer = host::Json::Parse(request->Text());
    bool authorised = false;
    if (answer.is_object() && answer.contains("group") && answer["group"].is_object()) {
        authorised = answer["group"].value("authorised", nlohmann::json(false)) == true;
    }
    if (authorised) {
        OnGroupCreated.Invoke();
    } else {
        OnConsentEmailSent.Invoke();
    }
}

host::Routine QVCommunicationsManager::_ResendConsentEmail(std::shared_ptr<host::WebRequest> request) {
    request->Send();
    co_await *request;
    if (request->Status() == statusOk) {
        // The same event as after a creation that still needs consent, so listeners show the same
        // next step.
        OnConsentEmailSent.Invoke();
        co_return;
    }
    LogFailure(*request);
    OnGroupCreateFailed.Invoke(GeneralFailureMessage(*request));
}

host::Routine QVCommunicationsManager::_SendPasswordReminder(std::shared_ptr<host::WebRequest> request) {
    request->Send();
    co_await *request;
    bool sent = request->Status() == statusOk;
    if (!sent) LogFailure(*request);
    // Listeners learn only whether it worked; the status and the answer of a failure go to the
    // log.
    OnPasswordReminderSent.Invoke(sent);
}

void QVCommunicationsManager::LogFailure(const host::WebRequest& request) {
    // Redact also covers a body that is not JSON, such as an HTML error page, by withholding the
    // addresses in it.
    WriteCommunications("QV communications manager: Response code " + std::to_string(request.Status()) + " - " +
                            request.Error() + "; " + LogRedaction::Redact(request.Text(), privateMembers),
                        host::LogLevel::Error);
}

std::string QVCommunicationsManager::GeneralFailureMessage(const host::WebRequest& request) {
    // The body goes in unredacted, so this text is for the screen and not for the log. Status 500
    // with the body "Busy" starts "Response code 500 - Busy."
    return "Response code " + std::to_string(request.Status()) + " - " + request.Text() +
           ". If the problem persists, please contact us at " + host::BuildSettings::Get("supportEmail") + ".";
}

}  // namespace Quorvel
