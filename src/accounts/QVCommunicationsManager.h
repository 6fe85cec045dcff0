#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"
#include "host/net/WebRequest.h"

namespace Quorvel {

// The maker's family account service: creates the family account, resends the consent e-mail and
// sends password reminders, answering through the process-wide events below. It lives with the
// current scene; a scene change ends a pending request without an answer.
class QVCommunicationsManager : public host::SingleInstance<QVCommunicationsManager> {
  public:
    static inline host::HostEvent<> OnGroupCreated;
    static inline host::HostEvent<> OnConsentEmailSent;
    static inline host::HostEvent<std::string> OnGroupCreateFailed;
    static inline host::HostEvent<bool> OnPasswordReminderSent;

    static constexpr const char* InstanceObjectName = "_QVCommunicationsManager";

    // False at once (and no event) when the device has no internet access.
    static bool CreateGroup(const std::string& email, const std::string& password);
    static void ResendConsentEmail(const std::string& email);
    static void SendPasswordReminder(const std::string& email);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static std::shared_ptr<host::WebRequest> Post(const std::string& path, std::vector<host::FormField> fields);
    static void LogFailure(const host::WebRequest& request);
    static std::string GeneralFailureMessage(const host::WebRequest& request);

    host::Routine _CreateGroup(std::shared_ptr<host::WebRequest> request);
    host::Routine _ResendConsentEmail(std::shared_ptr<host::WebRequest> request);
    host::Routine _SendPasswordReminder(std::shared_ptr<host::WebRequest> request);
};

}  // namespace Quorvel
