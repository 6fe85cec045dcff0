// The word-content answer (and the copy of it kept for offline starts), imported into the pool of
// words the lesson deals from.
#include "content/ContentManager.h"
#include "host/core/HostObject.h"
#include "support/FuzzTarget.h"

namespace {

struct Target {
    host::HeadlessHost host;
    Target() { host::HostObject::Create("Content").AddComponent<ContentManager>(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static Target target;
    ContentManager::ImportWords(std::string(zibbo::fuzz::Text(data, size)));
    return 0;
}
