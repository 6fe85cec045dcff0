/*
 * Runs the house adverts against a local HTTP server, from the fetched list through the picture
 * downloads to showing and closing an advert. A test sets the server's answer, creates the
 * manager, runs frames until the downloads are answered and then asks for an advert. The list must
 * be set before the frames that fetch it, and tests not concerned with the start delay set it to
 * zero. Showing an advert stops game time and stamps the current child's last time shown, the same
 * stamp the rating prompt reads, so these tests check the clock and the stamp along with the
 * picture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "host/audio/Microphone.h"
#include "host/core/Behaviour.h"
#include "host/core/Log.h"
#include "host/ui/UiDriver.h"
#include "lesson/title/ParentGateManager.h"
#include "promotion/RatingPopUPManager.h"
#include "promotion/ShowGates.h"
#include "promotion/PromotionTestSupport.h"
#include "support/LocalServices.h"
#include "ui/SwipeManager.h"

namespace {

using nlohmann::json;
using std::chrono::minutes;
using std::chrono::seconds;

// Counts the frames a routine waiting on game time sees, so a held clock shows.
class GameTimer : public host::Behaviour {
  public:
    // Tests compare two readings of this: equal means game time stood still between them, larger
    // means it ran.
    int ticks = 0;

  protected:
    void OnStart() override { StartRoutine(_Tick()); }

  private:
    // The wait comes before the count, so ticks is the number of half seconds of game time fully
    // waited out. The loop has no end of its own.
    host::Routine _Tick() {
        for (;;) {
            co_await host::WaitSeconds{0.5f};
            ++ticks;
        }
    }
};

TEST(HouseAdsVersion, TheAppVersionIsItsFirstThreeCharactersAsANumber) {
    // "1.4.2" is cut to "1.4" and read as 1.4. Texts shorter than three characters, and "x.y",
    // which is no number, give no value instead of zero.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"1.4.2", 1.4}, {"0.1.0", 0.1}, {"2.0", 2.0}, {"1", std::nullopt}, {"", std::nullopt}, {"x.y.z", std::nullopt}};
    for (const auto& [version, number] : cases) EXPECT_EQ(InterstitialAdManager::VersionNumber(version), number) << version;
}

TEST_F(PromotionTest, TheListKeepsThisAppsAdvertsForThisVersionAndTheirPicturesAreHeld) {
    json mine = json::array();
    // The app runs as 1.4, and an advert stays only if its version is above that: 1.5 stays as a
    // number or as text, 1.4 and 1.3 go. A version of 0, a missing one and a text that is no
    // number set no limit, so those adverts stay.
    const std::vector<std::pair<std::string, json>> versions = {
        {"zero", 0}, {"none", nullptr}, {"newer", 1.5}, {"newerText", "1.5"}, {"odd", "soon"},
        {"same", 1.4}, {"older", 1.3}, {"olderText", "1.3"}};
    for (const auto& [id, version] : versions) {
        json entry = Entry(id, id == "none" ? "later" : "sun");
        // For the null case the key is left out altogether, so the entry has no version at all.
        if (!version.is_null()) entry["version"] = version;
        mine.push_back(entry);
    }
    mine.push_back(Entry("zero", "moon"));                     // a repeated id keeps the first
    mine.push_back({{"id", "noPicture"}});                     // no "spriteurl"
    mine.push_back("not an entry");
    listBody = json{{AppKey, mine}, {"other-app", json::array({Entry("theirs", "sun")})}}.dump();
    host::LogCapture log;
    int loaded = 0;
    // Listening has to start before the manager is created, so that the one announcement of the
    // list can't be missed.
    auto listLoaded = InterstitialAdManager::OnInterstitialListLoaded.Listen([&] { ++loaded; });

    CreateManager();
    ASSERT_TRUE(RunUntilPicturesAnswered());

    std::map<std::string, std::string> kept;
    for (const auto& [id, ad] : InterstitialAdManager::ImgDict()) {
        // The version is kept as text whatever its type in the list: the number 0 becomes "0" and
        // a missing one an empty text.
        kept[id] = ad.GetVersion();
        EXPECT_TRUE(ad.imagedCached()) << id;
        EXPECT_FALSE(ad.GetHasBeenShown()) << id;
    }
    EXPECT_EQ(kept, (std::map<std::string, std::string>{
                        {"zero", "0"}, {"none", ""}, {"newer", "1.5"}, {"newerText", "1.5"}, {"odd", "soon"}}));
    // The second entry with this id asked for the picture "moon", so finding "sun" shows that the
    // first was not overwritten.
    EXPECT_EQ(InterstitialAdManager::ImgDict().at("zero").GetURL(), Picture("sun"));
    // The keys come in alphabetical order, not in the order of the list.
    EXPECT_EQ(RunInterstitialAdManager::KeyList(), (std::vector<std::string>{"newer", "newerText", "none", "odd", "zero"}));
    EXPECT_EQ(loaded, 1);
    // Entries are counted from 0: the eight versions are 0 to 7, the repeated id is 8, and the one
    // without a picture is 9.
    EXPECT_TRUE(log.Contains("House ads: advert 9 skipped: it needs the texts \"id\" and \"spriteurl\""));
    EXPECT_TRUE(log.Contains("the id zero is taken"));
}

TEST_F(PromotionTest, AnAdvertShowsOnlyAfterTheStartDelayAndHoldsTheClockUntilClosed) {
    listBody = json{{AppKey, {Entry("sun", "sun")}}}.dump();
    auto& ads = CreateManager();
    auto& timer = host::HostObject::Create("Timer").AddComponent<GameTimer>();
    ASSERT_TRUE(RunUntilPicturesAnswered());
    int shown = 0, closed = 0;
    auto onShown = InterstitialAdManager::OnInterstitialShown.Listen([&] { ++shown; });
    auto onClosed = InterstitialAdManager::OnInterstitialClosed.Listen([&] { ++closed; });
    // The delay is set from the present reading, so it lies 20 seconds ahead however many frames
    // the downloads took.
    ads.secondSinceStartTime = static_cast<float>(host::GameClock::RealTimeSinceStartup()) + 20;

    // RunPast stops at the first frame beyond its target. With half-second frames that is still
    // short of the delay.
    RunPast(ads.secondSinceStartTime - 1);
    RunInterstitialAdManager::CallInterstitialAdManager();
    EXPECT_FALSE(InterstitialAdManager::IsShowing()) << "one second too early";
    RunPast(ads.secondSinceStartTime);
    RunInterstitialAdManager::CallInterstitialAdManager();
    ASSERT_TRUE(InterstitialAdManager::IsShowing());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ads.image->GetPicture(), InterstitialAdManager::ImgDict().at("sun").GetImage());
    EXPECT_TRUE(ads.graphicRaycaster->IsEnabled());
    EXPECT_TRUE(InterstitialAdManager::ImgDict().at("sun").GetHasBeenShown());
    EXPECT_LE(User::LocalNow() - UserManager::CurrentUser()->LastTimeShown(), seconds(2)) << "the child's time is kept";
    // Reads the stored text itself, since the user object would show the new time even if nothing
    // had been written.
    const std::string stored = host::Prefs::GetString(UserManager::UsersKey);
    EXPECT_NE(stored.find(User::DateTimeText(UserManager::CurrentUser()->LastTimeShown())), std::string::npos)
        << "and saved";

    const int ticks = timer.ticks;
    // Twenty half-second frames pass here, far more than one wait of the timer, so a running clock
    // would have moved the count.
    host.RunFrames(20);
    EXPECT_EQ(timer.ticks, ticks) << "game time stands still under the advert";
    InterstitialAdManager::ShowImage("sun");
    EXPECT_EQ(shown, 1) << "never one advert over another";

    InterstitialAdManager::CloseImage();
    EXPECT_FALSE(InterstitialAdManager::IsShowing());
    EXPECT_FALSE(ads.graphicRaycaster->IsEnabled());
    EXPECT_EQ(closed, 1);
    host.RunFrames(4);
    EXPECT_GT(timer.ticks, ticks);
}

// Back (Escape, Android's back button) closes an advert as its close button does; with the parent
// gate open over it, back belongs to the gate and the advert stays.
TEST_F(PromotionTest, TheBackKeyClosesAnAdvertUnlessTheGateIsOpenOverIt) {
    listBody = json{{AppKey, {Entry("sun", "sun")}}}.dump();
    auto& ads = CreateManager();
    host::HostObject::Create("SwipeManager").AddComponent<SwipeManager>();
    auto& gate = host::HostObject::Create("Gate").AddComponent<ParentGateManager>();
    ASSERT_TRUE(RunUntilPicturesAnswered());
    ads.secondSinceStartTime = 0;
    // The pressed key takes effect in a frame, so one is run before anything is checked.
    const auto back = [&] {
        host::UiDriver::PressKey(host::Key::Escape);
        host.RunFrames(1);
    };
    InterstitialAdManager::ShowImage("sun");
    ASSERT_TRUE(InterstitialAdManager::IsShowing());
    gate.Open();
    back();
    EXPECT_TRUE(InterstitialAdManager::IsShowing());
    // The gate is closed by its own call, so the next back press finds only the advert.
    gate.StopPause();
    back();
    EXPECT_FALSE(InterstitialAdManager::IsShowing());
    // Both the gate and the advert can hold the clock. A scale of 1 shows that neither hold is
    // left behind.
    EXPECT_EQ(host::GameClock::TimeScale(), 1.0);
}

TEST_F(PromotionTest, TheIntervalIsPerChildAndSharedWithTheRatingPrompt) {
    // No list is awaited: whether the interval has passed depends on the child and the setting,
    // not on there being a picture.
    auto& ads = CreateManager();
    auto mia = UserManager::CurrentUser();
    struct Case {
        std::chrono::seconds ago;
        bool passes;
    };
    for (Case c : {Case{seconds(30), false}, Case{minutes(2), true}, Case{minutes(60), true}}) {
        mia->lastTimeShown = User::LocalNow() - c.ago;
        EXPECT_EQ(InterstitialAdManager::CanShowImage(), c.passes) << c.ago.count();
    }
    EXPECT_LE(User::LocalNow() - mia->lastTimeShown, minutes(61)) << "asking records nothing";

    // Mia is put inside her interval first, so Leo's yes can only come from a time kept per child.
    mia->lastTimeShown = User::LocalNow() - seconds(30);
    UserManager::SetUser("Leo");
    EXPECT_TRUE(InterstitialAdManager::CanShowImage()) << "another child has an interval of its own";

    // The interval is in minutes. Two minutes ago passed with the default above and fails against
    // 3.
    ads.displayTimeInterval = 3;
    UserManager::CurrentUser()->lastTimeShown = User::LocalNow() - minutes(2);
    EXPECT_FALSE(InterstitialAdManager::CanShowImage());
    UserManager::SetCurrentUser(nullptr);
    EXPECT_FALSE(InterstitialAdManager::CanShowImage()) << "no child, nobody to show it to";
}

TEST_F(PromotionTest, NeitherAnAdvertNorThePromptAppearsDuringARecordingTurn) {
    listBody = json{{AppKey, {Entry("sun", "sun")}}}.dump();
    auto& ads = CreateManager();
    auto& rating = host::HostObject::Create("Rating").AddComponent<RatingPopUPManager>();
    ASSERT_TRUE(RunUntilPicturesAnswered());
    // With both start delays at zero and no earlier showing, the recording is the only thing left
    // to hold the two back.
    ads.secondSinceStartTime = 0;
    rating.secondsFromStartTime = 0;

    ASSERT_TRUE(host::Microphone::Start("", true, 10, 16000));
    host.RunFrames(2);
    RunInterstitialAdManager::CallInterstitialAdManager();
    EXPECT_FALSE(InterstitialAdManager::IsShowing());
    EXPECT_FALSE(rating.ShowRatingAppPopup());
    // A refusal must not stamp the child's time. If it did, the ask after the recording ends would
    // fail on the interval.
    EXPECT_EQ(UserManager::CurrentUser()->LastTimeShown(), User::NeverShown) << "nothing shown, nothing recorded";

    host::Microphone::End("");
    RunInterstitialAdManager::CallInterstitialAdManager();
    EXPECT_TRUE(InterstitialAdManager::IsShowing());
}

// One bad answer of the list server: name becomes the end of the test's name, status and body are
// what the server sends, and line is a part of the log that must appear.
struct BadList {
    const char* name;
    int status;
    json body;
    const char* line;
};

// "PICTURE:name" in a list stands for the test server's picture of that name.
class BadListTest : public PromotionTest, public ::testing::WithParamInterface<BadList> {
  protected:
    std::string WithPictures(std::string body) const {
        for (auto at = body.find("PICTURE:"); at != std::string::npos; at = body.find("PICTURE:")) {
            const auto end = body.find('"', at);
            body.replace(at, end - at, Picture(body.substr(at + 8, end - at - 8)));
        }
        return body;
    }
};

TEST_P(BadListTest, LeavesAClearLineAndNoAdvertAndTheFramesGoOn) {
    listStatus = GetParam().status;
    // A body that is a JSON string is sent as its bare characters. Dumping it would add quotes and
    // turn "<html>" into valid JSON, which is not the case meant.
    listBody = WithPictures(GetParam().body.is_string() ? GetParam().body.get<std::string>() : GetParam().body.dump());
    host::LogCapture log;
    auto& ads = CreateManager();
    ads.secondSinceStartTime = 0;
    // The silent picture is stalled for 30 seconds. A limit of one second lets its failure reach
    // the log within the 10 seconds waited below.
    ads.pictureTimeoutSeconds = 1;
    ASSERT_TRUE(host.RunUntilReal([&] { return log.Contains(GetParam().line); }, 10)) << log.All();
    // Three frames asked for must be three frames counted, so a failed download neither stops nor
    // delays the loop.
    const long frame = host::GameClock::FrameCount();
    host.RunFrames(3);
    EXPECT_EQ(host::GameClock::FrameCount(), frame + 3);

    // Asking after the failure must find nothing to show and leave the clock running, for a bad
    // list and a bad picture alike.
    RunInterstitialAdManager::CallInterstitialAdManager();
    EXPECT_TRUE(log.Contains("No Images"));
    EXPECT_FALSE(InterstitialAdManager::IsShowing());
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

// The first three cases fail at the list, the other five at the picture of a well-formed list,
// whose message also names the advert. GoogleTest needs the names to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadListTest,
    ::testing::Values(
        BadList{"ServerError", 500, json::object(), "House ads: Code: 500, Error: HTTP 500"},
        BadList{"NotJson", 200, "<html>", "House ads: the advert list has no array \"zibbo\"; no adverts"},
        BadList{"NotAnArray", 200, json{{PromotionTest::AppKey, "soon"}}, "the advert list has no array \"zibbo\""},
        BadList{"PictureMissing", 200, json{{PromotionTest::AppKey, {{{"id", "gone"}, {"spriteurl", "PICTURE:missing"}}}}},
                "Download failed: HTTP 404 (advert gone)"},
        BadList{"PictureGarbage", 200, json{{PromotionTest::AppKey, {{{"id", "junk"}, {"spriteurl", "PICTURE:garbage"}}}}},
                "Download failed: the answer is not a PNG or JPEG image (advert junk)"},
        BadList{"PictureNotWeb", 200, json{{PromotionTest::AppKey, {{{"id", "local"}, {"spriteurl", "file:///etc/passwd"}}}}},
                "Download failed: "},
        BadList{"PictureTooLarge", 200, json{{PromotionTest::AppKey, {{{"id", "huge"}, {"spriteurl", "PICTURE:huge"}}}}},
                "Download failed: the picture is 12000x12000 pixels, more than this display can show (advert huge)"},
        BadList{"PictureServerSilent", 200,
                json{{PromotionTest::AppKey, {{{"id", "silent"}, {"spriteurl", "PICTURE:silent"}}}}},
                "(advert silent)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each advert costs a download and its picture's memory: a list of thousands keeps the first few.
TEST_F(PromotionTest, AListOfThousandsKeepsItsFirstAdverts) {
    json mine = json::array();
    // The entries share one picture but have ids of their own, ad0 to ad9999, so none is dropped
    // as a repeat.
    for (int i = 0; i < 10000; ++i) mine.push_back(Entry("ad" + std::to_string(i), "sun"));
    listBody = json{{AppKey, mine}}.dump();
    host::LogCapture log;
    CreateManager();
    ASSERT_TRUE(RunUntilPicturesAnswered());
    EXPECT_EQ(InterstitialAdManager::ImgDict().size(), InterstitialAdManager::MaxAdverts);
    // Twenty are kept, ad0 to ad19, so ad19 is the last one in, and 10000 - 20 = 9980 are reported
    // as left out.
    EXPECT_TRUE(InterstitialAdManager::ImgDict().contains("ad19"));
    EXPECT_EQ(RunInterstitialAdManager::KeyList().size(), InterstitialAdManager::MaxAdverts);
    EXPECT_TRUE(log.Contains("the list has more adverts than 20; the other 9980 are left out"));
}

// The display could not make the picture's texture (too large for it, no memory left): nothing
// would be seen but a still, dimmed screen, so the advert closes, and is not shown again.
TEST_F(PromotionTest, AnAdvertWhosePictureCannotBeDrawnClosesAndIsNotShownAgain) {
    listBody = json{{AppKey, {Entry("sun", "sun")}}}.dump();
    auto& ads = CreateManager();
    ASSERT_TRUE(RunUntilPicturesAnswered());
    ads.secondSinceStartTime = 0;
    InterstitialAdManager::ShowImage("sun");
    ASSERT_TRUE(InterstitialAdManager::IsShowing());
    host::LogCapture log;
    // The mark is set while the advert is already up, so it is the next frame that has to notice
    // it and close.
    InterstitialAdManager::ImgDict().at("sun").GetImage()->MarkUndrawable();  // as the renderer does
    host.RunFrames(1);
    EXPECT_FALSE(InterstitialAdManager::IsShowing());
    // Nobody called CloseImage, so the manager has to give the clock back on this path too.
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
    EXPECT_TRUE(log.Contains("House ads: the picture of the advert sun cannot be drawn; closed"));
    InterstitialAdManager::ShowImage("sun");
    EXPECT_FALSE(InterstitialAdManager::IsShowing());
}

TEST_F(PromotionTest, TheListWaitsForTheNetworkAndAPictureForNoAdvertIsSaid) {
    // The network is taken away before the manager exists, so the fetch can't slip through before
    // the check.
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    listBody = json{{AppKey, {Entry("sun", "sun")}}}.dump();
    host::LogCapture log;
    CreateManager();
    host.RunFrames(20);
    EXPECT_FALSE(InterstitialAdManager::ImageListFetched());
    RunInterstitialAdManager::CallInterstitialAdManager();
    EXPECT_TRUE(log.Contains("No Images")) << "asked before the list is in";

    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    ASSERT_TRUE(RunUntilPicturesAnswered());
    std::vector<std::string> cached;
    // Listening starts after the list's own pictures are answered, so only the download asked for
    // next is collected.
    auto onCached = InterstitialAdManager::OnImageCached.Listen([&](const std::string& id) { cached.push_back(id); });
    // The id is in no list. Its download is still announced as answered, but the picture is
    // dropped and no advert is made for it.
    InterstitialAdManager::FetchImage("ghost", Picture("sun"));
    ASSERT_TRUE(host.RunUntilReal([&] { return !cached.empty(); }, 10));
    EXPECT_EQ(cached, std::vector<std::string>{"ghost"});
    EXPECT_TRUE(log.Contains("House ads: No image loaded"));
    EXPECT_FALSE(InterstitialAdManager::ImgDict().contains("ghost"));
}

TEST_F(PromotionTest, TheLocalServicesServeThisAppsAdvertsWithTheirPictures) {
    zibbo::testsupport::LocalServices services;
    // Replaces the fixture's 1.4.2 before the list is fetched, because the adverts are sorted out
    // by the version at that time.
    KrelbyLabs::KYSettings::SetVersion("0.1.0");
    CreateManager(services.BaseUrl() + "ads/list", services.Settings().appId);
    ASSERT_TRUE(RunUntilPicturesAnswered());

    EXPECT_EQ(RunInterstitialAdManager::KeyList(), (std::vector<std::string>{"colours", "counting", "shapes"}))
        << "the first edition's advert is for versions below 0.1, the other app's list is not ours";
    for (const auto& [id, ad] : InterstitialAdManager::ImgDict()) {
        ASSERT_TRUE(ad.imagedCached()) << id;
        EXPECT_EQ(ad.GetImage()->Width(), 960) << id;
        EXPECT_EQ(ad.GetImage()->Height(), 540) << id;
    }
}

}  // namespace
