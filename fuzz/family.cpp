// The maker's family account answers: a new family account answered with the input, once as accepted
// and once as a server error (whose text is logged and shown to the parent).
#include "accounts/QVCommunicationsManager.h"
#include "settings/QVSettings.h"
#include "support/FuzzTarget.h"

namespace {

using Quorvel::QVCommunicationsManager;

struct Target : zibbo::fuzz::ServedApp {
    int answers = 0;
    Target() {
        Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/"));
        QVCommunicationsManager::OnGroupCreated.Subscribe([this] { ++answers; });
        QVCommunicationsManager::OnConsentEmailSent.Subscribe([this] { ++answers; });
        QVCommunicationsManager::OnGroupCreateFailed.Subscribe([this](const auto&) { ++answers; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static Target target;
    auto ask = [] {
        if (!QVCommunicationsManager::CreateGroup("parent@example.com", "secret"))
            zibbo::fuzz::Fault("no request sent");
    };
    for (int status : {200, 500}) {
        target.answers = 0;
        target.Exchange(
            status, zibbo::fuzz::Text(data, size), ask, [] { return target.answers == 1; }, "a new family");
    }
    return 0;
}
