#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"

using namespace host;

namespace {

struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

class Runner : public Behaviour {
  public:
    std::vector<std::string> trace;
    RoutineHandle Run(Routine r) { return StartRoutine(std::move(r)); }
};

Routine Inner(std::vector<std::string>& trace) {
    trace.push_back("inner start");
    co_await WaitSeconds{0.5};
    trace.push_back("inner end");
}

// Counts its own destruction, to see which frames are gone.
struct Witness {
    int* destroyed;
    ~Witness() { ++*destroyed; }
};

// A value that takes two frames, through a nested value routine.
RoutineOf<std::string> Spelled(int n, int& destroyed) {
    Witness witness{&destroyed};
    co_await NextFrame{};
    co_return std::string(static_cast<size_t>(n), 'a');
}

RoutineOf<std::string> Greeting(int n, int& destroyed) {
    Witness witness{&destroyed};
    std::string spelled = co_await Spelled(n, destroyed);
    co_await NextFrame{};
    co_return "b" + spelled;
}

}  // namespace

TEST(Routine, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    HeadlessHost host;
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    int steps = 0;
    runner.Run([](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    }(steps));
    EXPECT_EQ(steps, 1);
    host.RunFrames(3);
    EXPECT_EQ(steps, 4);
}

TEST(Routine, WaitSecondsUsesScaledTimeAndPausesAtScaleZero) {
    HeadlessHost host(0.1);
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    bool finished = false;
    runner.Run([](bool& f) -> Routine {
        co_await WaitSeconds{1.0};
        f = true;
    }(finished));
    host.RunSeconds(0.5);
    GameClock::SetTimeScale(0);
    host.RunSeconds(5);
    EXPECT_FALSE(finished);
    GameClock::SetTimeScale(1);
    host.RunSeconds(0.4);
    EXPECT_FALSE(finished);
    host.RunFrames(1);
    EXPECT_TRUE(finished);
}

TEST(Routine, WaitRealSecondsIgnoresTheTimeScale) {
    HeadlessHost host(0.1);
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    bool finished = false;
    GameClock::SetTimeScale(0);
    runner.Run([](bool& f) -> Routine {
        co_await WaitRealSeconds{1.0};
        f = true;
    }(finished));
    host.RunSeconds(1.0);
    EXPECT_TRUE(finished);
}

TEST(Routine, WaitUntilWaitWhileAndPollables) {
    HeadlessHost host;
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    bool gate = false;
    bool busy = true;
    Flag request;
    std::vector<std::string> trace;
    runner.Run([](bool& g, bool& b, Flag& r, std::vector<std::string>& t) -> Routine {
        co_await WaitUntil{[&] { return g; }};
        t.push_back("gate");
        co_await WaitWhile{[&] { return b; }};
        t.push_back("idle");
        co_await r;
        t.push_back("request");
    }(gate, busy, request, trace));
    host.RunFrames(5);
    EXPECT_TRUE(trace.empty());
    gate = true;
    host.RunFrames(1);
    busy = false;
    host.RunFrames(1);
    request.done = true;
    host.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"gate", "idle", "request"}));
}

TEST(Routine, AwaitingARoutineRunsItInlineAndResumesTheCallerAfterIt) {
    HeadlessHost host(0.1);
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    runner.Run([](std::vector<std::string>& t) -> Routine {
        t.push_back("outer start");
        co_await Inner(t);
        t.push_back("outer end");
    }(runner.trace));
    EXPECT_EQ(runner.trace, (std::vector<std::string>{"outer start", "inner start"}));
    host.RunSeconds(0.5);
    EXPECT_EQ(runner.trace.back(), "outer end");
}

TEST(Routine, AValueRoutineHandsItsValueToTheRoutineAwaitingIt) {
    HeadlessHost host;
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    int destroyed = 0;
    std::vector<std::string> got;
    runner.Run([](std::vector<std::string>& out, int& d) -> Routine {
        out.push_back(co_await Greeting(2, d));
        auto named = Greeting(0, d);
        out.push_back(co_await named);
    }(got, destroyed));
    host.RunFrames(1);
    EXPECT_TRUE(got.empty());  // the nested wait and the outer one each take a frame
    host.RunFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{"baa"});
    host.RunFrames(2);
    EXPECT_EQ(got, (std::vector<std::string>{"baa", "b"}));
    EXPECT_EQ(destroyed, 4);
}

TEST(Routine, StoppingTheCallerDestroysTheValueRoutinesItWaitsOn) {
    HeadlessHost host;
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    int destroyed = 0;
    bool resumed = false;
    auto handle = runner.Run([](int& d, bool& r) -> Routine {
        co_await Greeting(3, d);
        r = true;
    }(destroyed, resumed));
    runner.StopRoutine(handle);
    EXPECT_EQ(destroyed, 2);
    host.RunFrames(3);
    EXPECT_FALSE(resumed);
}

TEST(Routine, AwaitingAHandleWaitsForAnIndependentRoutine) {
    HeadlessHost host(0.1);
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    auto child = runner.Run(Inner(runner.trace));
    bool after = false;
    runner.Run([](RoutineHandle h, bool& a) -> Routine {
        co_await h;
        a = true;
    }(child, after));
    host.RunSeconds(0.4);
    EXPECT_FALSE(after);
    host.RunSeconds(0.2);
    EXPECT_TRUE(after);
    EXPECT_TRUE(child.IsDone());
}

TEST(Routine, StopRoutineAndRoutinesDieWithTheirBehaviour) {
    HeadlessHost host;
    auto& object = HostObject::Create("runner");
    auto& runner = object.AddComponent<Runner>();
    int ticks = 0;
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    auto first = runner.Run(loop(ticks));
    runner.Run(loop(ticks));
    runner.StopRoutine(first);
    EXPECT_TRUE(first.IsDone());
    int before = ticks;
    host.RunFrames(2);
    EXPECT_EQ(ticks, before + 2);
    HostObject::Destroy(object);
    host.RunFrames(1);
    before = ticks;
    host.RunFrames(3);
    EXPECT_EQ(ticks, before);
}

TEST(Routine, ARoutineMayStopItselfAndItsSiblings) {
    HeadlessHost host;
    auto& runner = HostObject::Create("runner").AddComponent<Runner>();
    int sibling = 0;
    runner.Run([](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    }(sibling));
    bool afterStop = false;
    runner.Run([](Runner& r, bool& a) -> Routine {
        co_await NextFrame{};
        r.StopAllRoutines();
        co_await NextFrame{};
        a = true;
    }(runner, afterStop));
    host.RunFrames(3);
    EXPECT_FALSE(afterStop);
    int settled = sibling;
    host.RunFrames(2);
    EXPECT_EQ(sibling, settled);
}

TEST(Routine, DeactivatingTheObjectStopsItsRoutines) {
    HeadlessHost host;
    auto& object = HostObject::Create("runner");
    auto& runner = object.AddComponent<Runner>();
    auto handle = runner.Run([]() -> Routine {
        for (;;) co_await NextFrame{};
    }());
    object.SetActive(false);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_FALSE(runner.Run(Inner(runner.trace)));
}
