/*
 * Compares a screenshot with a stored PNG pixel by pixel and explains any mismatch in the
 * assertion's message.
 */
#include "support/ReferencePicture.h"

#include <cstdlib>
#include <filesystem>

#include "host/ui/Picture.h"

namespace zibbo::testsupport {

::testing::AssertionResult MatchesReference(const host::Picture& shot, const std::string& name) {
    const std::filesystem::path reference = std::filesystem::path(ZIBBO_TEST_DATA_DIR) / name;
    // After an update the new file is still loaded and compared below, which also shows that it
    // can be read back.
    if (std::getenv("ZIBBO_UPDATE_REFERENCES") && !shot.SavePng(reference.string())) {
        return ::testing::AssertionFailure() << "cannot write " << reference;
    }
    auto expected = host::Picture::Load(reference.string());
    if (!expected) return ::testing::AssertionFailure() << "missing " << reference;
    // Equal sizes are what keep the shared index below within both pixel buffers.
    if (expected->Width() != shot.Width() || expected->Height() != shot.Height()) {
        return ::testing::AssertionFailure() << reference << " is " << expected->Width() << " × " << expected->Height()
                                             << ", the screenshot " << shot.Width() << " × " << shot.Height();
    }
    long differing = 0;
    for (size_t i = 0; i < shot.Pixels().size(); i += 4) {
        int worst = 0;
        // Pixels are four bytes each; the three colours are compared by their largest difference,
        // and the fourth byte is ignored.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(shot.Pixels()[i + c] - expected->Pixels()[i + c]));
        if (worst > 48) ++differing;
    }
    // A 1280 × 720 shot has 921600 pixels and a limit of 4608: 4607 differing pixels pass, 4608
    // fail.
    const long allowed = static_cast<long>(shot.Pixels().size() / 4 / 200);
    if (differing >= allowed) {
        return ::testing::AssertionFailure()
               << differing << " pixels differ from " << reference << " (allowed " << allowed << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zibbo::testsupport
