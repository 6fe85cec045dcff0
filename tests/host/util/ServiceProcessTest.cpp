/*
 * Runs the real services program, kills it from outside, and follows it through its end and a
 * relaunch. The end is noticed by polling HasEnded, and the new port by polling PollAddress, so
 * both waits go through Within.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "host/util/ServiceProcess.h"
#include "support/TempDir.h"

namespace {

using host::ServiceProcess;

// Polls `done` for up to `seconds`.
bool Within(double seconds, const std::function<bool()>& done) {
    // The steady clock keeps the limit right if the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ServiceProcessTest, AKilledProgramIsReapedAndStartsAgainOnANewPort) {
    zibbo::testsupport::TempDir data{"zibbo-service-process"};
    ServiceProcess services;
    ASSERT_TRUE(services.Start(ZIBBO_SERVICES_BIN, {"--data", data.Path()}));
    EXPECT_FALSE(services.HasEnded());
    const pid_t first = services.Pid();
    const int firstPort = services.Port();

    ASSERT_EQ(kill(first, SIGKILL), 0);
    ASSERT_TRUE(Within(5, [&] { return services.HasEnded(); }));
    EXPECT_EQ(services.EndReason(), "killed by signal 9");
    EXPECT_EQ(services.Port(), 0);
    // Reaped: no zombie is left under the pid.
    EXPECT_EQ(kill(first, 0), -1);
    // Signal 0 sends nothing and just looks the pid up; a zombie would still be found.
    EXPECT_EQ(errno, ESRCH);

    ASSERT_TRUE(services.Relaunch());
    EXPECT_EQ(services.Port(), 0) << "a relaunch does not wait";
    // Relaunch returns before the port is known, so the address is polled for.
    ASSERT_TRUE(Within(15, [&] { return services.PollAddress(); }));
    EXPECT_NE(services.Port(), firstPort);
    EXPECT_NE(services.Pid(), first);
    // Stopped through the object, the program has not "ended by itself".
    services.Stop();
    EXPECT_FALSE(services.HasEnded());
}

}  // namespace
