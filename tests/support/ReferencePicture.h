#pragma once

#include <gtest/gtest.h>

#include <string>

namespace host {
class Picture;
}

namespace zibbo::testsupport {

// Compares a screenshot with its checked picture under tests/data ("stage/idle.png"); with
// ZIBBO_UPDATE_REFERENCES set it writes the screenshot there first. Font rasterisers and image
// filters of other versions may move edge pixels a little, so a pixel counts as different only when
// a colour is off by more than 48, and at most 0.5 % may differ; a moved layout fails.
::testing::AssertionResult MatchesReference(const host::Picture& shot, const std::string& name);

}  // namespace zibbo::testsupport
