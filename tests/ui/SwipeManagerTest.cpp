/*
 * Tests the back key event and the single surviving instance of the swipe manager. The event and
 * the key state are static, so they outlast a test; the fixture resets the input on both sides and
 * removes the subscriptions it made. Tests press keys through the router and run frames for the
 * manager to notice them.
 */
#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/ui/InputRouter.h"
#include "ui/SwipeManager.h"

namespace {

class SwipeManagerTest : public ::testing::Test {
  protected:
    SwipeManagerTest() {
        host::InputRouter::Reset();
        host::SceneManager::Register("Title", [] { host::HostObject::Create("Watcher").AddComponent<SwipeManager>(); });
        host::SceneManager::LoadScene("Title");
        host.RunFrames(1);
    }
    ~SwipeManagerTest() override {
        // The handlers capture locals of the test body by reference, so none may stay subscribed
        // for a later test to raise.
        for (auto handle : handles) SwipeManager::OnReturnButtonDetected.Unsubscribe(handle);
        host::InputRouter::Reset();
    }

    void Subscribe(std::function<void()> handler) {
        handles.push_back(SwipeManager::OnReturnButtonDetected.Subscribe(handler));
    }

    host::HeadlessHost host;
    std::vector<host::EventHandle> handles;
};

TEST_F(SwipeManagerTest, HoldingTheKeyRaisesOncePerPressInSubscriptionOrder) {
    std::string calls;
    Subscribe([&] { calls += "a"; });
    Subscribe([&] { calls += "b"; });
    host::InputRouter::KeyDown(host::Key::Escape);
    // Five frames with the key held must add "ab" just once; only the release and a new press add
    // it again.
    host.RunFrames(5);
    host::InputRouter::KeyUp(host::Key::Escape);
    host.RunFrames(1);
    EXPECT_EQ(calls, "ab");
    host::InputRouter::KeyDown(host::Key::Escape);
    host.RunFrames(1);
    EXPECT_EQ(calls, "abab");
}

TEST_F(SwipeManagerTest, PressWithoutSubscribersDoesNothing) {
    host::InputRouter::KeyDown(host::Key::Escape);
    host.RunFrames(1);
    int calls = 0;
    // The key is still down at this point, so the next frame also shows that holding it does not
    // raise the event.
    Subscribe([&] { ++calls; });  // subscribing later does not deliver the old press
    host.RunFrames(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(SwipeManagerTest, SurvivesReloadsAndTheReloadedCopyRemovesItself) {
    SwipeManager* first = SwipeManager::instance;
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->dpcm, 0.0f);
    // Each load builds another "Watcher" with its own manager, which has to give way to the first.
    for (int i = 0; i < 2; ++i) {
        host::SceneManager::LoadScene("Title");
        host.RunFrames(1);
    }
    EXPECT_EQ(SwipeManager::instance, first);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<SwipeManager>().size(), 1u);
    int calls = 0;
    Subscribe([&] { ++calls; });
    host::InputRouter::KeyDown(host::Key::Escape);
    host.RunFrames(1);
    // A leftover second manager would raise the event again and make this 2.
    EXPECT_EQ(calls, 1);
}

}  // namespace
