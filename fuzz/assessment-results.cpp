// The assessment service's scored answers, each answered with the input: one result (read as an
// upload's answer is) and a list of results.
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYSettings.h"
#include "support/FuzzTarget.h"

namespace {

using KrelbyLabs::KYCommunicationsManager;

struct Target : zibbo::fuzz::ServedApp {
    int answers = 0;
    Target() {
        KrelbyLabs::KYSettings::SetApiURL(server.Url("/v1/"));
        KYCommunicationsManager::OnResultFetched.Subscribe([this](const auto&) { ++answers; });
        KYCommunicationsManager::OnResultListFetched.Subscribe([this](const auto&) { ++answers; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static Target target;
    target.answers = 0;
    auto ask = [] {
        KYCommunicationsManager::RetrieveResult(1, "sample");
        KYCommunicationsManager::RetrieveResultsList("child-token", 1, "a", 0, 0);
    };
    target.Exchange(
        200, zibbo::fuzz::Text(data, size), ask, [] { return target.answers == 2; }, "a result query");
    return 0;
}
