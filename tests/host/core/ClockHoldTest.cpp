/*
 * Checks that GameClock reads a time scale of 0 while at least one ClockHold is holding, and gets
 * its set speed back when the last one lets go. Each object counts once however often it holds or
 * releases, and destroying it releases it. The clock is static and a HeadlessHost bounds one run
 * of it, so a hold must not reach into the next run.
 */
#include <gtest/gtest.h>

#include <optional>

#include "host/backend/HeadlessHost.h"
#include "host/core/ClockHold.h"
#include "host/core/GameClock.h"

using host::ClockHold;
using host::GameClock;

namespace {

TEST(ClockHoldTest, TheClockRunsAgainOnlyWhenEveryHoldIsReleased) {
    host::HeadlessHost host;
    ClockHold gate, advert;
    gate.Hold();
    advert.Hold();
    gate.Hold();  // a second hold by the same holder counts once
    EXPECT_EQ(GameClock::TimeScale(), 0);
    double held = GameClock::Time();
    host.RunFrames(5);
    EXPECT_DOUBLE_EQ(GameClock::Time(), held);

    gate.Release();
    gate.Release();  // and so does a second release
    EXPECT_EQ(GameClock::TimeScale(), 0);
    advert.Release();
    EXPECT_EQ(GameClock::TimeScale(), 1);
    host.RunFrames(1);
    EXPECT_GT(GameClock::Time(), held);
}

TEST(ClockHoldTest, ADestroyedHolderLetsGo) {
    host::HeadlessHost host;
    std::optional<ClockHold> panel(std::in_place);
    panel->Hold();
    EXPECT_EQ(GameClock::TimeScale(), 0);
    panel.reset();
    EXPECT_EQ(GameClock::TimeScale(), 1);
}

TEST(ClockHoldTest, HoldsKeepTheSetSpeedForLater) {
    host::HeadlessHost host;
    GameClock::SetTimeScale(0.5);
    ClockHold hold;
    hold.Hold();
    EXPECT_EQ(GameClock::TimeScale(), 0);
    hold.Release();
    EXPECT_EQ(GameClock::TimeScale(), 0.5);
}

TEST(ClockHoldTest, AHoldFromBeforeAHostResetReleasesNothingOfTheNextRun) {
    ClockHold stale;
    std::optional<host::HeadlessHost> first(std::in_place);
    stale.Hold();
    first.reset();
    host::HeadlessHost second;
    ClockHold current;
    current.Hold();
    // The stale hold belongs to the ended run. If its release counted here, it would cancel the
    // hold of current and the scale would return to 1 too early.
    stale.Release();
    EXPECT_EQ(GameClock::TimeScale(), 0);
    current.Release();
    EXPECT_EQ(GameClock::TimeScale(), 1);
}

}  // namespace
