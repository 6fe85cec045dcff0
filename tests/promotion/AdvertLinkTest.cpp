/*
 * Takes the link on a house advert from the press to the store page, with the parent gate in
 * between. The fixture builds the advert manager, the link and a gate as members, and its
 * constructor then fills in the list that the test server will answer with. A press opens the
 * gate, a year is typed into it digit by digit, and the captured log tells whether the store page
 * was reached.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "host/core/Log.h"
#include "lesson/title/ParentGateManager.h"
#include "promotion/AdvertLink.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/PromotionTestSupport.h"

namespace {

constexpr const char* Opened = "Appstore handler: a store would open the page of zibbo-counting now";

int ThisYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Two adverts, one naming its app; the link with its button and a gate of its own.
class AdvertLinkTest : public PromotionTest {
  protected:
    AdvertLinkTest() {
        nlohmann::json counting = Entry("counting", "sun");
        counting["appid"] = "zibbo-counting";
        listBody = nlohmann::json{{AppKey, {counting, Entry("colours", "sun")}}}.dump();
        ads.secondSinceStartTime = 0;
        link.button = &host::HostObject::Create("GrownUps", &ads.Object());
        // Hidden at first, so a button found active later was switched on by the link for the
        // advert being shown.
        link.button->SetActive(false);
        gate.minAge = 17;
        gate.maxAge = 100;
        link.gate = [this]() -> ParentGateManager& { return gate; };
    }

    // A failed ASSERT leaves just this helper; the calling test goes on.
    void Show(const std::string& id) {
        InterstitialAdManager::ShowImage(id);
        ASSERT_TRUE(InterstitialAdManager::IsShowing());
    }
    void EnterYear(int year) {
        for (char digit : std::to_string(year)) gate.SetNumber(digit - '0');
    }

    InterstitialAdManager& ads = CreateManager();
    AdvertLink& link = ads.Object().AddComponent<AdvertLink>();
    ParentGateManager& gate = host::HostObject::Create("Gate").AddComponent<ParentGateManager>();
    host::LogCapture log;
};

TEST_F(AdvertLinkTest, TheStorePageOpensOnlyThroughThePassedGate) {
    ASSERT_TRUE(RunUntilPicturesAnswered());
    Show("colours");
    EXPECT_FALSE(link.button->IsActive()) << "an advert that names no app has no link";
    InterstitialAdManager::CloseImage();

    Show("counting");
    ASSERT_TRUE(link.button->IsActive());
    link.OnPress();
    ASSERT_TRUE(gate.IsOpen());
    EXPECT_FALSE(log.Contains(Opened));
    // The gate lets ages 17 to 100 through, so a birth year five years back fails and one thirty
    // years back passes.
    EnterYear(ThisYear() - 5);
    EXPECT_FALSE(log.Contains(Opened)) << "a child's year";
    EXPECT_TRUE(InterstitialAdManager::IsShowing());

    link.OnPress();
    gate.StopPause();
    EnterYear(ThisYear() - 30);
    EXPECT_FALSE(log.Contains(Opened)) << "a cancelled gate opens nothing later";

    // The log keeps its lines for the whole test, so the checks for a missing line have to come
    // before this passing attempt.
    link.OnPress();
    EnterYear(ThisYear() - 30);
    EXPECT_TRUE(log.Contains(Opened));
    EXPECT_FALSE(InterstitialAdManager::IsShowing()) << "the advert closes";
    EXPECT_FALSE(link.button->IsActive());
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

}  // namespace
