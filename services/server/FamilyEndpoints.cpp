#include <memory>

#include "common/JsonAnswer.h"
#include "common/ServiceUrl.h"
#include "server/Endpoints.h"
#include "server/FamilyStore.h"

namespace zibbo::services {
namespace {

// The maker's family account service: account creation, consent e-mails and password reminders.
// Mail is recorded in the database instead of being sent; as the app's own services a new family
// consents as it is made. Addresses and passwords are never logged.
class FamilyEndpoints {
  public:
    // Constructing the store creates its tables, so they exist before Register adds a route. The
    // settings are held by reference, so the context must outlive this object.
    explicit FamilyEndpoints(ServiceContext& context) : settings(context.settings), store(context.db) {}

    static void Register(ServiceContext& context) {
        // Each lambda copies this pointer, so the object stays alive as long as a handler does,
        // after Register has returned.
        auto self = std::make_shared<FamilyEndpoints>(context);
        auto& http = context.http;
        http.Post("/quorvel/family", [self](const auto& rq, auto& rs) { self->CreateFamily(rq, rs); });
        http.Post("/quorvel/family/consent/resend", [self](const auto& rq, auto& rs) { self->ResendConsent(rq, rs); });
        http.Post("/quorvel/family/password/reminder",
                  [self](const auto& rq, auto& rs) { self->SendPasswordReminder(rq, rs); });
        // The link in the consent mail: opened by the parent in a browser, so the token is its only proof.
        http.Get("/quorvel/family/consent", [self](const auto& rq, auto& rs) { self->Consent(rq, rs); });
    }

  private:
    // Ends in "token=" because FamilyStore appends the token directly. The path must stay the same
    // as that of the GET route in Register, or mailed links lead nowhere.
    static std::string ConsentUrl(const httplib::Request& request) {
        return ServiceUrl(request) + "quorvel/family/consent?token=";
    }

    // The named form fields, or false after answering 422 when one is missing or empty.
    static bool RequireFields(const httplib::Request& request, httplib::Response& response,
                              std::initializer_list<const char*> names) {
        // Stops at the first gap, so a request gets one error naming one field. An absent
        // parameter reads as an empty string, which is why a single test covers both cases.
        for (const char* name : names) {
            if (request.get_param_value(name).empty()) {
                SendError(response, 422, std::string("Missing form field \"") + name + "\"");
                return false;
            }
        }
        return true;
    }

    void CreateFamily(const httplib::Request& request, httplib::Response& response) {
        if (!CheckMakerCredential(request, response, settings)) return;
        if (!RequireFields(request, response, {"username", "password"})) return;
        FamilyDevice device{request.get_param_value("device_name"), request.get_param_value("device_model"),
                            request.get_param_value("device_system")};
        const std::string email = request.get_param_value("username");
        const std::string password = request.get_param_value("password");
        auto outcome = settings.consentAtOnce ? store.CreateConsentedFamily(email, password, device)
                                              : store.CreateFamily(email, password, device, ConsentUrl(request));
        if (outcome == FamilyStore::Outcome::Exists) {
            SendError(response, 400, "Account with this email address already exists");
            return;
        }
        // Elsewhere a new family is authorised only once the parent has followed the consent link.
        SendJson(response, 200, {{"group", {{"authorised", settings.consentAtOnce}}}});
    }

    void ResendConsent(const httplib::Request& request, httplib::Response& response) {
        if (!CheckMakerCredential(request, response, settings)) return;
        if (!RequireFields(request, response, {"email"})) return;
        // A recorded mail gives 200, an unknown address 404 and a family that has already
        // consented 409.
        Answer(response, store.ResendConsent(request.get_param_value("email"), ConsentUrl(request)));
    }

    void SendPasswordReminder(const httplib::Request& request, httplib::Response& response) {
        if (!CheckMakerCredential(request, response, settings)) return;
        if (!RequireFields(request, response, {"email"})) return;
        Answer(response, store.SendPasswordReminder(request.get_param_value("email")));
    }

    void Consent(const httplib::Request& request, httplib::Response& response) {
        // A missing, unknown or used token all come back as false and share this answer. Opening
        // the same link twice therefore gives 200 first and 404 the second time.
        if (!store.Consent(request.get_param_value("token"))) {
            SendError(response, 404, "This consent link is not valid or has already been used");
            return;
        }
        SendJson(response, 200, {{"success", true}, {"message", "Thank you. You can now sign in in the app."}});
    }

    // Shared by the resend and reminder handlers, neither of whose store calls returns Exists;
    // that case falls out to the 500 below. Having no default label lets a compiler warn when a
    // new outcome is not handled.
    static void Answer(httplib::Response& response, FamilyStore::Outcome outcome) {
        switch (outcome) {
            case FamilyStore::Outcome::Ok:
                SendJson(response, 200, {{"success", true}});
                return;
            case FamilyStore::Outcome::NotFound:
                SendError(response, 404, "No family account with this email address");
                return;
            case FamilyStore::Outcome::AlreadyConsented:
                SendError(response, 409, "This family has already given consent");
                return;
            case FamilyStore::Outcome::Exists:
                break;
        }
        SendError(response, 500, "Unexpected outcome");
    }

    const ServiceSettings& settings;
    FamilyStore store;
};

}  // namespace

void RegisterFamilyEndpoints(ServiceContext& context) {
    FamilyEndpoints::Register(context);
}

}  // namespace zibbo::services
