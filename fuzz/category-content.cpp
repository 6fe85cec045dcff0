// The category content answer, imported as the category content manager does.
#include "content/quorvel/ContentManager.h"
#include "support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    Quorvel::ContentManager::categories.clear();
    Quorvel::ContentManager::ImportContent(std::string(zibbo::fuzz::Text(data, size)));
    return 0;
}
