// The maker's remote configuration, answered with the input, as start-up fetches and applies it.
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"
#include "settings/QVSettings.h"
#include "support/FuzzTarget.h"

namespace {

struct Target : zibbo::fuzz::ServedApp {
    Target() { Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/")); }
};

}  // namespace

// Each input is a new start-up: a new manager on the built-in settings, gone again afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static Target target;
    KrelbyLabs::KYSettings::ResetToDefaults();
    KrelbyLabs::KrelbyManager* manager = nullptr;
    target.Exchange(
        200, zibbo::fuzz::Text(data, size),
        [&] { manager = &host::HostObject::Create("Krelby").AddComponent<KrelbyLabs::KrelbyManager>(); },
        [&] { return manager->IsStartupDone(); }, "the remote configuration");
    host::HostObject::Destroy(manager->Object());
    target.host.RunFrames(1);
    return 0;
}
