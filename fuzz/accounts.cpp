// The assessment service's account answers: a parent's sign-in (its token), then the group's list of
// children, which become profiles; every request is answered with the input.
#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYSettings.h"
#include "support/FuzzTarget.h"

namespace {

using KrelbyLabs::KYCommunicationsManager;

struct Target : zibbo::fuzz::ServedApp {
    bool signedIn = false;
    Target() {
        KrelbyLabs::KYSettings::SetApiURL(server.Url("/v1/"));
        KYCommunicationsManager::OnLoginComplete.Subscribe([this](const auto&) { signedIn = true; });
    }
};

}  // namespace

// A sign-in that the service took goes on to fetch the children: the run waits for that too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static Target target;
    UserManager::ResetState();
    target.signedIn = false;
    target.Exchange(
        200, zibbo::fuzz::Text(data, size), [] { UserManager::LogIn("parent@example.com", "secret"); },
        [] { return target.signedIn; }, "a sign-in");
    return 0;
}
