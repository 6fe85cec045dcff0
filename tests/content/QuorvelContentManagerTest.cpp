/*
 * Runs Quorvel::ContentManager and its Category items against HTTP servers on the local machine,
 * covering fetching, dealing, a failed audio download and picture retries. Tests that fetch set
 * the service URL and app id first, then add the manager and run frames until the result shows.
 * Items wait in the static categories list, NextSentence hands them out through OnNextCategory,
 * and GetImage loads an item's picture separately. The list and events are static, so what one
 * test leaves there can reach the next.
 */
#include <atomic>
#include <mutex>

#include "ContentTestSupport.h"
#include "content/quorvel/ContentManager.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"
#include "settings/AppIdentity.h"
#include "support/LocalHttpServer.h"
#include "support/LocalServices.h"

using content_test::ContentTest;

namespace {

class QuorvelContentTest : public ContentTest {
  protected:
    // The list outlives the manager that filled it, so it is emptied on both sides of a test;
    // leftovers would upset the exact size checks.
    QuorvelContentTest() { ClearQuorvel(); }
    ~QuorvelContentTest() override {
        ClearQuorvel();
        AppIdentity::SetAppId("");
    }
    static void ClearQuorvel() { Quorvel::ContentManager::categories.clear(); }
    Quorvel::ContentManager& AddQuorvel() {
        return host::HostObject::Create("QVContent").AddComponent<Quorvel::ContentManager>();
    }
};

TEST_F(QuorvelContentTest, FetchesThisAppsItemsFromTheLocalServicesAndDealsThemOnce) {
    zibbo::testsupport::LocalServices services;
    Quorvel::QVSettings::SetQuorvelURL(services.MakerUrl());
    AppIdentity::SetAppId(services.Settings().appId);
    auto& manager = AddQuorvel();
    // 30 matches the count=30 the manager puts in its request, so this waits for one full batch.
    ASSERT_TRUE(host.RunUntilReal([&] { return Quorvel::ContentManager::categories.size() == 30; }, 20));
    EXPECT_TRUE(manager.contentFetched);

    std::vector<Quorvel::CategoryPtr> dealt;
    Quorvel::ContentManager::OnNextCategory.Subscribe([&](const Quorvel::CategoryPtr& item) { dealt.push_back(item); });
    Quorvel::ContentManager::NextSentence();
    // No frame runs between the call and this check, so a filled list has to deliver during
    // NextSentence itself. The item leaves the list as it is dealt: 30 becomes 29.
    ASSERT_EQ(dealt.size(), 1u);
    EXPECT_EQ(Quorvel::ContentManager::categories.size(), 29u);
    auto item = dealt.front();
    EXPECT_FALSE(item->Metadata().empty());
    item->GetImage();
    ASSERT_TRUE(host.RunUntilReal([&] { return item->Illustration() != nullptr; }, 20));
    EXPECT_EQ(item->Illustration()->Width(), 256);
}

TEST_F(QuorvelContentTest, AsksForTheCountOfThisAppAndDealsTheLastItemBeforeFetchingAgain) {
    // The server's handler runs on another thread than the test body, so both take this lock
    // before touching targets.
    std::mutex mutex;
    std::vector<std::string> targets;
    zibbo::testsupport::LocalHttpServer server;
    server.Routes().Get(R"(/quorvel/content/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        targets.push_back(request.target);
        response.set_content(R"({"categories":[{"text":"sun","tts":"sun","imageUrl":"u","metadata":{"a":1}}]})",
                             "application/json");
    });
    server.Start();
    Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/"));
    AppIdentity::SetAppId("abc");
    AddQuorvel();
    ASSERT_TRUE(host.RunUntilReal([&] { return Quorvel::ContentManager::categories.size() == 1; }, 10));
    EXPECT_EQ(Quorvel::ContentManager::categories[0]->Metadata(), "") << "an object member reads as empty text";
    EXPECT_EQ(Quorvel::ContentManager::categories[0]->imageURL, "u");

    Quorvel::CategoryPtr dealt;
    Quorvel::ContentManager::OnNextCategory.Subscribe([&](const Quorvel::CategoryPtr& item) { dealt = item; });
    Quorvel::ContentManager::NextSentence();
    ASSERT_TRUE(dealt);
    EXPECT_EQ(dealt->Text(), "sun");
    EXPECT_TRUE(Quorvel::ContentManager::categories.empty());
    // Cleared so that the wait below can only end on a second delivery, not on the item already
    // dealt.
    dealt = nullptr;
    // The list is empty now, so this call has to fetch first and deliver in a later frame.
    Quorvel::ContentManager::NextSentence();
    ASSERT_TRUE(host.RunUntilReal([&] { return dealt != nullptr; }, 10));
    std::lock_guard lock(mutex);
    EXPECT_EQ(targets, (std::vector<std::string>{"/quorvel/content/abc?count=30", "/quorvel/content/abc?count=30"}));
}

TEST_F(QuorvelContentTest, MissingMembersStayAbsentAndFailedAudioIsDeliveredEmpty) {
    Quorvel::Category item(nlohmann::json::parse(R"({"text":"sun","metadata":[1]})"));
    EXPECT_FALSE(item.tts);
    EXPECT_FALSE(item.imageURL);
    EXPECT_EQ(item.metadata, "");

    AddQuorvel();
    host::LogCapture log;
    bool delivered = false;
    Quorvel::ContentManager::OnAudioDownloaded.Subscribe(
        [&](const std::shared_ptr<host::AudioClip>& clip, const std::string& id) {
            // A failed download still raises the event, with a null clip and the id that was asked
            // for, so a listener isn't left waiting.
            EXPECT_FALSE(clip);
            EXPECT_EQ(id, "sun");
            delivered = true;
        });
    Quorvel::ContentManager::FetchAudio("sun", "http://127.0.0.1:1/sun.mp3");
    ASSERT_TRUE(host.RunUntilReal([&] { return delivered; }, 10));
    EXPECT_TRUE(log.Contains("Download failed: "));
}

// A failing picture is tried again after a growing wait, a few times, and then given up.
TEST_F(QuorvelContentTest, AFailingPictureIsRetriedAfterAWhileAndThenGivenUp) {
    // The server answers 503 failuresBeforeSuccess times and then sends the picture; requests is
    // the total expected by the end.
    struct Case {
        int failuresBeforeSuccess;
        int requests;
        bool pictured;
    };
    const std::vector<Case> cases = {
        {2, 3, true},
        {100, Quorvel::Category::MaxPictureAttempts, false},
    };
    const std::string png = host::Picture::Create(5, 5)->EncodePng();
    for (const auto& c : cases) {
        // Atomic because the server's handler increments it while the frame loop reads it.
        std::atomic<int> requests = 0;
        zibbo::testsupport::LocalHttpServer pictures;
        pictures.Routes().Get("/sun.png", [&](const httplib::Request&, httplib::Response& response) {
            if (++requests <= c.failuresBeforeSuccess) {
                response.status = 503;
                return;
            }
            response.set_content(png, "image/png");
        });
        pictures.Start();
        AddQuorvel();
        host::LogCapture log;
        auto item = std::make_shared<Quorvel::Category>("sun", "sun", pictures.Url("/sun.png"), "");
        item->GetImage();

        double started = host::GameClock::Time();
        ASSERT_TRUE(host.RunUntilReal([&] { return requests == c.requests; }, 10)) << c.failuresBeforeSuccess;
        // Doubling waits add up to FirstRetrySeconds * (2^(n-1) - 1) for n requests: 1 + 2 = 3
        // times the first wait for three requests, 1 + 2 + 4 = 7 times for four.
        EXPECT_GE(host::GameClock::Time() - started, Quorvel::Category::FirstRetrySeconds * ((1 << (c.requests - 1)) - 1))
            << "each try waits twice as long as the one before";
        // The server counts a request before it answers: the last answer is taken before the clock runs on.
        ASSERT_TRUE(host.RunUntilReal(
            [&] { return item->Illustration() != nullptr || log.Contains("giving up"); }, 10))
            << c.failuresBeforeSuccess;
        // The condition never holds, so this runs to its limit and gives an unwanted extra request
        // time to show up in the count below.
        host.RunUntil([] { return false; }, 30);
        EXPECT_EQ(requests, c.requests) << c.failuresBeforeSuccess;
        EXPECT_EQ(item->Illustration() != nullptr, c.pictured) << c.failuresBeforeSuccess;
        EXPECT_EQ(log.Contains("no picture for \"sun\" after 4 tries; giving up"), !c.pictured);
        EXPECT_EQ(Quorvel::ContentManager::OnSpriteDownloaded.Count(), 0u);
        // Each round adds its own manager, so this one is destroyed and a frame run before the
        // next begins.
        host::HostObject::Destroy(Quorvel::ContentManager::Instance()->Object());
        host.RunFrames(1);
    }
}

}  // namespace
