/*
 * Checks when the rating prompt may open the store's panel, and how it shares the child's last
 * time shown with the adverts. Time is moved in two ways: RunPast runs frames until the start
 * delay is over, and ShownAgo sets the child's stamp back to test the interval. Ask puts the
 * question and closes the panel again, so that each question starts with a running clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "host/core/Log.h"
#include "host/ui/UiDriver.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/RatingPopUPManager.h"
#include "promotion/PromotionTestSupport.h"
#include "ui/SwipeManager.h"

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// The prompt with its defaults and the store stand-in with a panel.
class RatingPromptTest : public PromotionTest {
  protected:
    // The panel is closed from the start, so an open one later can only come from the prompt.
    RatingPromptTest() {
        auto& object = host::HostObject::Create("Rating");
        object.AddComponent<AppstoreHandler>().panelObj = &host::HostObject::Create("Panel", &object);
        AppstoreHandler::Instance()->ClosePanel();
    }

    // Asks for the prompt and says whether the store was asked, closing its panel again.
    bool Ask() {
        // The capture lives for one question, so the line of an earlier one can't be taken for
        // this one's. The return value, the log, the panel and the clock must all tell the same
        // story.
        host::LogCapture log;
        const bool asked = rating.ShowRatingAppPopup();
        EXPECT_EQ(asked, log.Contains("Appstore handler: a store would ask for a rating of the app now"));
        EXPECT_EQ(asked, AppstoreHandler::Instance()->IsPanelOpen());
        EXPECT_EQ(host::GameClock::TimeScale(), asked ? 0 : 1) << "the store's panel holds the clock";
        AppstoreHandler::Instance()->ClosePanel();
        return asked;
    }
    // Changes only the current child's stamp; SetUser decides whose that is.
    void ShownAgo(std::chrono::seconds ago) { UserManager::CurrentUser()->lastTimeShown = User::LocalNow() - ago; }

    RatingPopUPManager& rating = host::HostObject::Create("Prompt").AddComponent<RatingPopUPManager>();
};

TEST_F(RatingPromptTest, WaitsForTheStartDelayThenForTheChildsInterval) {
    RunPast(9 * 60);
    EXPECT_FALSE(Ask()) << "nine minutes after the start";
    EXPECT_EQ(UserManager::CurrentUser()->LastTimeShown(), User::NeverShown);

    RunPast(11 * 60);
    EXPECT_TRUE(Ask()) << "eleven minutes after the start, never shown before";
    EXPECT_LE(User::LocalNow() - UserManager::CurrentUser()->LastTimeShown(), std::chrono::seconds(2));
    EXPECT_FALSE(Ask()) << "asked again at once";

    // Three minutes is too soon and five is enough, so the prompt's interval lies between them,
    // longer than the one minute of an advert.
    ShownAgo(minutes(3));
    EXPECT_FALSE(Ask());
    ShownAgo(minutes(5));
    EXPECT_TRUE(Ask());
    ShownAgo(hours(2));
    EXPECT_TRUE(Ask()) << "an advert two hours ago";
}

TEST_F(RatingPromptTest, TheBackKeyClosesTheStoresPanel) {
    host::HostObject::Create("SwipeManager").AddComponent<SwipeManager>();
    // Opens the panel directly, without waiting for the start delay or the interval.
    rating.RatingAppPopup();
    ASSERT_TRUE(AppstoreHandler::Instance()->IsPanelOpen());
    host::UiDriver::PressKey(host::Key::Escape);
    host.RunFrames(1);
    EXPECT_FALSE(AppstoreHandler::Instance()->IsPanelOpen());
    EXPECT_EQ(host::GameClock::TimeScale(), 1.0);
}

TEST_F(RatingPromptTest, AnAdvertHoldsThePromptBackAndThePromptHoldsAdvertsBack) {
    listBody = nlohmann::json{{AppKey, {Entry("sun", "sun")}}}.dump();
    auto& ads = CreateManager();
    ASSERT_TRUE(RunUntilPicturesAnswered());
    ads.secondSinceStartTime = 0;
    rating.secondsFromStartTime = 0;

    // Showing the advert stamps Mia's time and closing it frees the clock, so the refusal that
    // follows comes from the stamp alone.
    InterstitialAdManager::ShowImage("sun");
    ASSERT_TRUE(InterstitialAdManager::IsShowing());
    InterstitialAdManager::CloseImage();
    EXPECT_FALSE(Ask()) << "the child has just seen an advert";

    UserManager::SetUser("Leo");
    EXPECT_TRUE(Ask()) << "Leo has not";
    // Sets Leo's stamp by hand, as the prompt he has just seen would otherwise still count as
    // seconds old.
    ShownAgo(minutes(1));
    EXPECT_TRUE(InterstitialAdManager::CanShowImage()) << "an advert's interval is one minute";
    ShownAgo(std::chrono::seconds(20));
    EXPECT_FALSE(InterstitialAdManager::CanShowImage());
}

}  // namespace
