/*
 * Checks the platform chosen from the ZIBBO_PLATFORM variable and the descriptive values reported
 * for a Linux host. The platform cases run in child processes, so neither the variable nor a value
 * already read carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/util/DeviceInfo.h"

namespace {

using host::DeviceInfo;
using host::PlatformKind;

// The environment is read once per process, so each case runs in a forked child.
TEST(DeviceInfoTest, PlatformComesFromTheEnvironment) {
    struct Case {
        const char* value;
        PlatformKind expected;
    };
    // A null value means the variable is unset; an unknown name such as "toaster" falls back to
    // Desktop as well.
    const Case cases[] = {{nullptr, PlatformKind::Desktop},
                          {"android", PlatformKind::Android},
                          {"iOS", PlatformKind::IOS},
                          {"desktop", PlatformKind::Desktop},
                          {"toaster", PlatformKind::Desktop}};
    for (const auto& c : cases) {
        // The child can report only through its exit code: 0 when the platform matches, 1 when it
        // does not.
        EXPECT_EXIT(
            {
                if (c.value != nullptr) {
                    setenv("ZIBBO_PLATFORM", c.value, 1);
                } else {
                    unsetenv("ZIBBO_PLATFORM");
                }
                std::exit(DeviceInfo::Platform() == c.expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.value != nullptr ? c.value : "(unset)");
    }
}

TEST(DeviceInfoTest, DescribesTheHost) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux ", 0), 0u) << DeviceInfo::OperatingSystem();
    EXPECT_FALSE(DeviceInfo::Model().empty());
    EXPECT_FALSE(DeviceInfo::Name().empty());
    EXPECT_FLOAT_EQ(DeviceInfo::Dpi(), 96.0f);
    EXPECT_EQ(DeviceInfo::ProductToken(), "ZibboHost");
}

}  // namespace
