#pragma once

#include <string>
#include <vector>

#include "server/AssessmentStore.h"

namespace zibbo::services {

class ServiceDb;

// What the app reports about the device a family was created on.
struct FamilyDevice {
    std::string name;
    std::string model;
    std::string system;
};

// A message the family service would have e-mailed; there is no mail server, so it stays here.
struct FamilyMail {
    std::string kind;  // "consent" or "password_reminder"
    std::string recipient;
    std::string body;
};

// The maker's family accounts. A family is a group account of the assessment service (whose store
// keeps the password as a salted PBKDF2 hash) plus what the maker keeps of its own: the device it was
// created on, whether the parent has consented, single-use consent links and the outgoing mail.
class FamilyStore {
  public:
    explicit FamilyStore(ServiceDb& db);  // creates the tables when missing

    enum class Outcome { Ok, Exists, NotFound, AlreadyConsented };

    // A new family waits for consent: the consent mail carries a link under `consentUrl` + token.
    Outcome CreateFamily(const std::string& email, const std::string& password, const FamilyDevice& device,
                         const std::string& consentUrl);
    // A new family consented as it is made, with no mail (the app's own services on the device).
    Outcome CreateConsentedFamily(const std::string& email, const std::string& password, const FamilyDevice& device);
    Outcome ResendConsent(const std::string& email, const std::string& consentUrl);
    Outcome SendPasswordReminder(const std::string& email);
    // Follows a consent link; false for a token that is unknown or already used.
    bool Consent(const std::string& token);

    // The recorded mail to one address, oldest first.
    std::vector<FamilyMail> Outbox(const std::string& recipient);

  private:
    struct Family {
        std::string email;  // as registered, which may differ in case from the address asked with
        bool consented = false;
    };
    bool Find(const std::string& email, Family& family);
    // False when the address is taken.
    bool Insert(const std::string& email, const std::string& password, const FamilyDevice& device, bool consented);
    void SendConsentMail(const std::string& email, const std::string& consentUrl);
    void RecordMail(const std::string& kind, const std::string& recipient, const std::string& body);

    ServiceDb& db;
    AssessmentStore accounts{db};
};

}  // namespace zibbo::services
