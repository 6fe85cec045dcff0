/*
 * Checks that events call the right handlers when subscriptions change at awkward moments: during
 * a call, after the owner or the event is gone, and across host runs. Subscribe gives a handle to
 * pass to Unsubscribe, while Listen gives a Subscription object that owns the handler's place. The
 * tests share one static event, so each must leave it empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/Event.h"
#include "host/core/HostEvent.h"
#include "host/core/HostObject.h"

using namespace host;

namespace {

HostEvent<int> numberEvent;

// Keeps its subscription as a member, as behaviours do.
class Listener : public Behaviour {
  public:
    std::vector<int>* seen = nullptr;

  protected:
    void OnCreate() override {
        // The seen pointer is still null at this point; the handler reads it through this when
        // called, after the test has set it.
        subscription = numberEvent.Listen([this](int v) { seen->push_back(v); });
    }

  private:
    Subscription subscription;
};

TEST(Event, HandlersMayUnsubscribeThemselvesWhileItFires) {
    Event<int> event;
    std::vector<int> seen;
    EventHandle once = 0;
    once = event.Subscribe([&](int v) {
        event.Unsubscribe(once);
        seen.push_back(v);
    });
    Subscription scoped;
    scoped = event.Listen([&](int v) {
        scoped.Reset();
        seen.push_back(v * 1000);
    });
    event.Subscribe([&](int v) {
        seen.push_back(v * 10);
        event.Subscribe([&](int w) { seen.push_back(w * 100); });
    });
    event.Invoke(1);
    event.Invoke(2);
    // The first call gives 1, 1000 and 10, and the handler added during it waits. By the second
    // call the first two are gone, leaving 20 and then 200 from the added one.
    EXPECT_EQ(seen, (std::vector<int>{1, 1000, 10, 20, 200}));
}

TEST(Event, ADestroyedBehaviourIsNeverCalled) {
    HeadlessHost host;
    std::vector<int> seen;
    auto& object = HostObject::Create("listener");
    object.AddComponent<Listener>().seen = &seen;
    numberEvent.Invoke(1);
    HostObject::Destroy(object);
    host.RunFrames(1);
    numberEvent.Invoke(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(numberEvent.Count(), 0u);
}

TEST(Event, ASubscriptionMovesAndMayOutliveItsEvent) {
    std::vector<int> seen;
    Subscription kept;
    {
        Event<int> event;
        Subscription first = event.Listen([&](int v) { seen.push_back(v); });
        kept = std::move(first);
        first.Reset();  // moved from: no longer holds the handler
        event.Invoke(1);
        EXPECT_TRUE(kept.IsSubscribed());
    }
    // The event is already destroyed, so this reset must do nothing and not touch it.
    kept.Reset();
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(HostEvent, SubscribersBelongToOneRunOfTheHost) {
    int calls = 0;
    numberEvent.Subscribe([&](int) { ++calls; });
    std::optional<HeadlessHost> host(std::in_place);  // a new run starts without them
    numberEvent.Invoke(1);
    numberEvent.Subscribe([&](int) { ++calls; });
    host.reset();  // and ends without them
    numberEvent.Invoke(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(numberEvent.Count(), 0u);
}

}  // namespace
