// The stored upload queue: the input's first NUL-separated part is the "KYQueue" text, each further
// part a journal record ("KYQueue.1", ...). The communications manager restores it as at start, and
// what it restores must come back the same after its exit and a restart: no queued clip may be lost.
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYQueueStore.h"
#include "host/util/Prefs.h"
#include "support/FuzzTarget.h"

namespace {

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::KYQueueStore;

// A run of the app: the manager restores the queue when it is made and folds it when the host goes.
std::vector<std::string> RestoredTexts() {
    host::HeadlessHost host;
    std::vector<std::string> texts;
    for (const auto& entry : KYCommunicationsManager::Instance().Queue()) texts.push_back(KYQueueStore::ToText(entry));
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    host::Prefs::DeleteAll();
    const auto parts = zibbo::fuzz::Parts(zibbo::fuzz::Text(data, size));
    host::Prefs::SetString(KYQueueStore::Key, parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        host::Prefs::SetString(std::string(KYQueueStore::Key) + "." + std::to_string(i), parts[i]);
    }
    const auto restored = RestoredTexts();
    if (RestoredTexts() != restored) zibbo::fuzz::Fault("the restored queue changed across a restart");
    return 0;
}
