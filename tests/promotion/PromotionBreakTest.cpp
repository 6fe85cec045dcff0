/*
 * Checks what a promotion break offers and when: the rating prompt has the first turn, an advert
 * follows when the prompt is refused, and nothing appears while the clock is held. The fixture
 * sets both start delays to 0, so a break is free to act unless a test brings a limit back. A test
 * starts a break, runs frames and reads the log or the advert's state.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "host/core/ClockHold.h"
#include "host/core/Log.h"
#include "promotion/PromotionBreak.h"
#include "promotion/PromotionTestSupport.h"
#include "promotion/RatingPopUPManager.h"

namespace {

constexpr const char* Asked = "Appstore handler: a store would ask for a rating of the app now";

// The advert list with one advert, the prompt beside it, and a break that can be started.
class PromotionBreakTest : public PromotionTest {
  protected:
    PromotionBreakTest() {
        listBody = nlohmann::json{{AppKey, {Entry("sun", "sun")}}}.dump();
        ads.secondSinceStartTime = 0;
        rating.secondsFromStartTime = 0;
    }

    PromotionBreak& StartBreak() { return host::HostObject::Create("Break").AddComponent<PromotionBreak>(); }

    InterstitialAdManager& ads = CreateManager();
    RatingPopUPManager& rating = host::HostObject::Create("Prompt").AddComponent<RatingPopUPManager>();
    host::LogCapture log;
};

TEST_F(PromotionBreakTest, WaitsForAHeldPanelThenOffersThePromptBeforeAnAdvert) {
    ASSERT_TRUE(RunUntilPicturesAnswered());
    host::ClockHold gate;
    gate.Hold();
    StartBreak();
    host.RunSeconds(5);
    EXPECT_FALSE(log.Contains(Asked)) << "never over the parent gate";

    // The break started under the hold is still waiting, so no second one is needed here.
    gate.Release();
    host.RunFrames(2);
    EXPECT_TRUE(log.Contains(Asked));
    EXPECT_FALSE(InterstitialAdManager::IsShowing()) << "one break, one thing shown";

    // Two minutes are more than an advert's interval and less than the prompt's. The log still
    // holds the first request, so this part looks at the advert instead.
    UserManager::CurrentUser()->lastTimeShown = User::LocalNow() - std::chrono::minutes(2);
    StartBreak();
    host.RunSeconds(3);
    EXPECT_TRUE(InterstitialAdManager::IsShowing()) << "the prompt's interval holds, an advert's has passed";
}

TEST_F(PromotionBreakTest, AtARestingPlaceTheBreakWaitsForTheStartDelay) {
    ASSERT_TRUE(RunUntilPicturesAnswered());
    const double start = host::GameClock::RealTimeSinceStartup() + 30;
    ads.secondSinceStartTime = static_cast<float>(start);
    rating.secondsFromStartTime = static_cast<int32_t>(start);
    StartBreak();
    // Of the two breaks just this one is told to wait, and it is told before the next frame runs.
    StartBreak().waitForStartDelay = true;
    RunPast(start - 1);
    EXPECT_FALSE(log.Contains(Asked));
    RunPast(start + 1);
    EXPECT_TRUE(log.Contains(Asked)) << "offered once the app has been open long enough";
}

}  // namespace
