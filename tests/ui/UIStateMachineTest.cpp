/*
 * Tests the state machine that moves between screens: its history, the order of load, show, hide
 * and unload, and what happens when screens or scenes go away. A shared fixture builds four states
 * whose screens write each moment into one string, and drives the machine with short scripts. A
 * table covers the plain transitions by their end result; the separate tests check order, timing
 * and lifetime. States are owned by the fixture, while their screens belong to the host's object
 * tree, so teardown order matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiFactory.h"
#include "ui/StateLoader.h"
#include "ui/UIState.h"
#include "ui/UIStateMachine.h"
#include "ui/UIStateTransitioner.h"
#include "variables/GameEvent.h"
#include "variables/GameEventListener.h"

namespace {

// Four states A..D whose screens record their moments and deactivate themselves on hide, as
// authored screens do at the end of their hide animation.
class StateMachineFixture {
  public:
    StateMachineFixture() {
        host::InputRouter::Reset();
        canvas = &host::UiFactory::CreateCanvas("Canvas").Object();
        for (std::string name : {"A", "B", "C", "D"}) {
            // The state calls this to build its screen under the given parent. The name is
            // captured by value because the loop variable is gone by then.
            states[name] = std::make_unique<UIState>(name, [this, name](host::HostObject& parent) -> host::HostObject& {
                auto& screen = host::UiFactory::CreateEmpty(parent, name + "Screen");
                auto& transitioner = screen.AddComponent<UIStateTransitioner>();
                transitioner.OnLoad.Subscribe([this, name] { moments += "load " + name + "; "; });
                transitioner.OnShow.Subscribe([this, name] { moments += "show " + name + "; "; });
                transitioner.OnHide.Subscribe([this, name, &transitioner] {
                    moments += "hide " + name + "; ";
                    // Without this a hidden screen would stay active and Visible() would still
                    // list it.
                    transitioner.DisableSelf();
                });
                transitioner.OnUnload.Subscribe([this, name] { moments += "unload " + name + "; "; });
                return screen;
            });
        }
        machine = &canvas->AddComponent<UIStateMachine>();
    }

    // The states are shared assets that normally outlive every screen; here they go first.
    ~StateMachineFixture() {
        // A test whose scene load destroyed the canvas sets the pointer to null, so it is not
        // destroyed twice.
        if (!canvas) return;  // went with its scene
        host::HostObject::Destroy(*canvas);
        // Destroy alone may leave the object pending; flushing here makes the screens go while the
        // states and the moments string still exist.
        host::HostObject::DestroyPendingObjects();
    }

    // "A B C < @B" : enter A, B, C, Back, rewind to B.
    void Run(const std::string& script) {
        std::istringstream in(script);
        for (std::string op; in >> op;) {
            if (op == "<") {
                machine->Back();
            } else if (op[0] == '@') {
                machine->RewindToState(states[op.substr(1)].get());
            } else if (op[0] == '!') {
                states[op.substr(1)]->canStepBack = false;
            } else {
                machine->SetActiveState(states[op].get());
            }
        }
    }

    // Lists the states left behind, oldest first and without the active one: "A B C" gives "AB".
    std::string History() const {
        std::string names;
        for (UIState* s : machine->History()) names += s->Name();
        return names;
    }

    // Gives the first letter of each active screen in child order, so a screen that failed to hide
    // shows up as an extra letter.
    std::string Visible() const {
        std::string names;
        for (host::HostObject* screen : canvas->Children()) {
            if (screen->ActiveSelf()) names += screen->Name().substr(0, 1);
        }
        return names;
    }

    host::HostObject* canvas = nullptr;
    UIStateMachine* machine = nullptr;
    std::map<std::string, std::unique_ptr<UIState>> states;
    std::string moments;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits.
struct TransitionCase {
    const char* name;
    const char* script;
    const char* active;
    const char* history;
    const char* visible;
    const char* warning;  // a log fragment that must appear, or ""
};

class Transitions : public ::testing::TestWithParam<TransitionCase> {
  protected:
    // Kept in the test class so that it outlives the StateMachineFixture, which is a local of the
    // test body.
    host::HeadlessHost host;
};

TEST_P(Transitions, LeaveTheMachineAsExpected) {
    const auto& c = GetParam();
    // Capturing starts before the script runs, so warnings from any of its steps are seen.
    host::LogCapture log;
    StateMachineFixture f;
    f.Run(c.script);
    // Stops here when no state is active, because the next line dereferences it.
    ASSERT_TRUE(f.machine->ActiveState());
    EXPECT_EQ(f.machine->ActiveState()->Name(), c.active);
    EXPECT_EQ(f.History(), c.history);
    EXPECT_EQ(f.Visible(), c.visible);
    if (*c.warning) {
        EXPECT_TRUE(log.Contains(c.warning)) << log.All();
    }
}

// Two rows traced: "A B C D @B" reaches D with history "ABC", and the rewind to B cuts it to "A".
// "A B < C" returns to A with an empty history, so entering C records only A, and B is forgotten.
INSTANTIATE_TEST_SUITE_P(
    UIStateMachine, Transitions,
    ::testing::Values(TransitionCase{"Forward", "A B C", "C", "AB", "C", ""},
                      TransitionCase{"BackShowsTheStateLeftLast", "A B C <", "B", "A", "B", ""},
                      TransitionCase{"BackTwice", "A B C < <", "A", "", "A", ""},
                      TransitionCase{"BackWithEmptyHistoryDoesNothing", "A <", "A", "", "A", ""},
                      TransitionCase{"BackFromAStateThatCannotStepBack", "A !B B <", "B", "A", "B", ""},
                      TransitionCase{"ReenteringTheActiveStateOnlyWarns", "A B B", "B", "A", "B",
                                     "Attempted to reload active state - B"},
                      TransitionCase{"RewindDropsTheHistoryAboveTheTarget", "A B C D @B", "B", "A", "B", ""},
                      TransitionCase{"RewindToAStateNeverLeftWarns", "A B @C", "B", "A", "B",
                                     "Attempted to rewind to state C; state has yet to be loaded"},
                      TransitionCase{"ForwardAfterBackForgetsTheStateLeft", "A B < C", "C", "A", "C", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class UIStateMachineTest : public ::testing::Test {
  protected:
    GameEvent back{"OS Back"};  // a shared asset: outlives the screens
    host::HeadlessHost host;
    // Declared last and so destroyed first, while the host that its canvas needs is still there.
    StateMachineFixture f;
};

TEST_F(UIStateMachineTest, LoadsAStateOnceAndShowsItAgainAfterBack) {
    f.Run("A B < B");
    // Each "load" appears once; the second visit to B goes straight to "show". The old screen's
    // "hide" comes before the new one's "load" or "show".
    EXPECT_EQ(f.moments, "load A; show A; hide A; load B; show B; hide B; show A; hide A; show B; ");
}

TEST_F(UIStateMachineTest, ScreensAboveOrBelowTheirSiblings) {
    // With the flag off B goes below A, to index 0; C keeps the default and is placed last, on
    // top.
    f.states["B"]->renderAboveLastState = false;
    f.Run("A B");
    ASSERT_EQ(f.canvas->Children().size(), 2u);
    EXPECT_EQ(f.canvas->Children()[0]->Name(), "BScreen");
    f.Run("C");
    EXPECT_EQ(f.canvas->Children().back()->Name(), "CScreen");
}

TEST_F(UIStateMachineTest, StartsInTheStartingStateAndUnloadsAllButTheFirstWhenDisabled) {
    host::LogCapture log;
    f.machine->startingState = f.states["A"].get();
    // The machine enters its starting state when frames run, not when the field is set.
    host.RunFrames(1);
    EXPECT_TRUE(log.Contains("Transitioning to state A"));
    f.Run("B C");
    // Drops the moments of the way to C, so the next check sees only what disabling causes.
    f.moments.clear();
    f.machine->SetEnabled(false);
    // Unloading runs from the newest state back and stops short of A, the first one, whose screen
    // remains.
    EXPECT_EQ(f.moments, "unload C; unload B; ");
    EXPECT_EQ(f.states["C"]->ActiveObject(), nullptr);
    EXPECT_NE(f.states["A"]->ActiveObject(), nullptr);
    EXPECT_EQ(f.machine->ActiveState(), f.states["C"].get());  // left as it was
}

TEST_F(UIStateMachineTest, AScreenDestroyedWithItsSceneIsCreatedAgain) {
    f.Run("A B");
    host::HostObject::Destroy(*f.states["A"]->ActiveObject());
    // Destruction takes effect with the frame; after it the state must no longer point to the dead
    // screen.
    host.RunFrames(1);
    EXPECT_EQ(f.states["A"]->ActiveObject(), nullptr);
    f.moments.clear();
    f.Run("<");  // Back only shows: a state without a screen stays empty
    f.Run("B");
    // A has no screen to show when Back enters it, nor one to hide when B replaces it, so only B's
    // moments are recorded.
    EXPECT_EQ(f.moments, "hide B; show B; ");
}

// Leaving the scene unloads every loaded state, shown or hidden, while its screen is still whole.
TEST_F(UIStateMachineTest, LeavingTheSceneUnloadsItsScreens) {
    host::SceneManager::Register("Next", [] {});
    f.Run("A B");
    auto& keep = host::UiFactory::CreateCanvas("Kept").Object();  // a machine that survives scene loads
    // Takes this canvas out of the scene's fate, so the load below has one machine to clear and
    // one to leave alone.
    host::HostObject::DontDestroyOnLoad(keep);
    auto& kept = keep.AddComponent<UIStateMachine>();
    kept.SetActiveState(f.states["C"].get());
    f.moments.clear();
    host::SceneManager::LoadScene("Next");
    host.RunFrames(1);
    // The canvas went with its scene; null tells the fixture's destructor to leave it alone.
    f.canvas = nullptr;
    // C is absent because its machine was kept. A is unloaded too, although it was hidden, unlike
    // when a machine is merely disabled.
    EXPECT_EQ(f.moments, "unload A; unload B; ");
    EXPECT_EQ(f.states["A"]->ActiveObject(), nullptr);
    EXPECT_NE(f.states["C"]->ActiveObject(), nullptr);
    // The fixture's destructor now returns early, so this canvas and C's screen must go here,
    // while the states still exist.
    host::HostObject::Destroy(keep);
    host.RunFrames(1);
}

TEST_F(UIStateMachineTest, StateLoaderOnAScreenEntersItsStateAfterTheDelay) {
    f.Run("A");
    auto& loader = f.states["A"]->ActiveObject()->AddComponent<StateLoader>();  // finds A's transitioner
    loader.targetState = f.states["B"].get();
    loader.LoadStateAfterDelay(0.5f);
    // 0.4 s is short of the 0.5 s delay, and the further 0.2 s passes it, so the change is pinned
    // between the two checks.
    host.RunSeconds(0.4);
    EXPECT_EQ(f.machine->ActiveState()->Name(), "A");
    host.RunSeconds(0.2);
    EXPECT_EQ(f.machine->ActiveState()->Name(), "B");
    EXPECT_EQ(f.History(), "A");
}

TEST_F(UIStateMachineTest, BackKeyRaisesTheEventOnEveryFrameItIsHeld) {
    auto& listener = f.canvas->AddComponent<GameEventListener>();
    listener.Event = &back;
    int raised = 0;
    listener.Response.Subscribe([&] { ++raised; });
    f.machine->osBackButton = &back;
    host::InputRouter::KeyDown(host::Key::Escape);
    host.RunFrames(3);
    host::InputRouter::KeyUp(host::Key::Escape);
    host.RunFrames(2);
    // Three frames with the key held raise it three times; the two frames after the release add
    // nothing.
    EXPECT_EQ(raised, 3);

    host::LogCapture log;
    // With no event assigned, a press is only logged.
    f.machine->osBackButton = nullptr;
    host::InputRouter::KeyDown(host::Key::Escape);
    host.RunFrames(1);
    EXPECT_TRUE(log.Contains("Back button event unassigned"));
    // The key is still held here, and the router's state is static, so it is cleared for whatever
    // runs next.
    host::InputRouter::Reset();
}

}  // namespace
