/*
 * Shows that a second lock on a held data folder is turned away, and that a folder that does not
 * exist gives Failed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "host/util/DataFolderLock.h"
#include "support/TempDir.h"

namespace {

using host::DataFolderLock;

TEST(DataFolderLockTest, OneHolderAtATimeAndTheFolderIsFreeOnceItGoes) {
    zibbo::testsupport::TempDir folder{"zibbo-lock"};
    std::optional<DataFolderLock> first{std::in_place, folder.Path()};
    EXPECT_EQ(first->GetState(), DataFolderLock::State::Held);
    EXPECT_EQ(DataFolderLock(folder.Path()).GetState(), DataFolderLock::State::HeldByAnother);
    // Destroys the held lock; while it lived, the same attempt gave HeldByAnother.
    first.reset();
    EXPECT_EQ(DataFolderLock(folder.Path()).GetState(), DataFolderLock::State::Held);
    EXPECT_EQ(DataFolderLock(folder.Path() + "/missing/folder").GetState(), DataFolderLock::State::Failed);
}

}  // namespace
