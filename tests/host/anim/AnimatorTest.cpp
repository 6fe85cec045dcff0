/*
 * Runs a small animated figure through the Animator and checks states, poses, events and error
 * texts. A controller and its clips are written as JSON in the code, parsed, and attached to a
 * figure with one arm; tests then set parameters, step time by hand or through host frames, and
 * read the widgets. Parameters act on the next step, not when they are set. Two tables hold broken
 * clips and controllers with the message each must give, and the last test loads the same JSON
 * from files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "host/anim/Animator.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "host/util/Paths.h"
#include "support/TempDir.h"

namespace {

using host::Animator;

// A figure with one arm: idle, a wave on "hi" or "hello" that says "Speak" half-way and ends back
// in idle, a lean while "listen" is true (faded in over 0.2 s), a zoom on "SetZoom" 2 left by the
// trigger "back", and a face layer that opens the mouth while "voice" is above 0.3.
const char* kController = R"({
  "parameters": {"bools": {"listen": false}, "ints": {"SetZoom": 0}, "floats": {"voice": 0}},
  "layers": [
    {"name": "Body", "default": "idle",
     "states": {"idle": {"clip": "idle"}, "wave": {"clip": "wave"}, "lean": {"clip": "lean"}, "zoomed": {}},
     "transitions": [
       {"from": "any", "to": "wave", "triggers": ["hi", "hello"]},
       {"from": "wave", "to": "idle", "atEnd": true},
       {"from": "idle", "to": "lean", "when": {"listen": true}, "duration": 0.2},
       {"from": "lean", "to": "idle", "when": {"listen": false}},
       {"from": "idle", "to": "zoomed", "when": {"SetZoom": 2}},
       {"from": "zoomed", "to": "idle", "triggers": ["back"]}]},
    {"name": "Face", "default": "rest",
     "states": {"rest": {}, "open": {"clip": "open"}},
     "transitions": [
       {"from": "rest", "to": "open", "when": {"voice": [">", 0.3]}},
       {"from": "open", "to": "rest", "when": {"voice": ["<", 0.3]}}]}]})";

// The clips the controller names. The wave turns the arm to 90 degrees in 0.5 s with an event
// half-way, and the lean turns the figure itself, as "." means the object that carries the
// animator. "open" sets only picture and alpha, so it can lie over the wave without touching the
// rotation.
const std::map<std::string, std::string> kClips = {
    {"idle", R"({"length": 1, "loop": true, "tracks": {"Arm": {"rotation": [[0, 0]]}},
                "events": [{"time": 0.5, "name": "Breathe"}]})"},
    {"wave", R"({"length": 0.5, "tracks": {"Arm": {"rotation": [[0, 0], [0.5, 90, "linear"]]}},
                "events": [{"time": 0.25, "name": "Speak"}]})"},
    {"lean", R"({"length": 1, "loop": true, "tracks": {".": {"rotation": [[0, 10]]}}})"},
    {"open", R"({"length": 0.2, "tracks": {"Arm": {"sprite": [[0, "open"]], "alpha": [[0, 0.5]]}}})"},
};

// Looks up clips for the controller parser. An unknown name returns null and leaves error alone,
// and the parser then reports the missing clip with the field that named it.
std::shared_ptr<const host::AnimationClip> ClipFromTable(const std::string& name, std::string& error) {
    const auto it = kClips.find(name);
    return it == kClips.end() ? nullptr : host::AnimationClip::Parse(it->second, name + ".json", error);
}

// Builds the figure, its arm and the sprite library before the controller is set, so the tracks
// find the part and the picture they name. Events are counted by name, which lets tests tell
// "once" from "twice".
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        figure = &host::UiFactory::CreateEmpty(canvas.Object(), "Figure");
        arm = &host::UiFactory::CreateImage(*figure, "Arm");
        arm->SetPicture(closed);
        auto& library = figure->AddComponent<host::SpriteLibrary>();
        library.Add("open", {open, nullptr});
        animator = &figure->AddComponent<Animator>();
        std::string error;
        animator->SetController(host::AnimatorController::Parse(kController, "Figure.json", ClipFromTable, error));
        EXPECT_EQ(error, "");
        animator->OnEvent.Subscribe([this](const std::string& name) { ++events[name]; });
    }

    // Advances the animator directly, without host frames. The step that takes a transition only
    // enters the new state, so its clip starts to move with the step after it.
    void Steps(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) animator->Step(seconds);
    }
    float ArmRotation() const { return arm->Rect().rotation; }
    float FigureRotation() const { return figure->GetComponent<host::RectTransform>()->rotation; }

    // Declared first, so the host exists before the constructor creates widgets and outlives the
    // other members. The name doesn't hide the host namespace, because a name before :: is looked
    // up among namespaces and types only.
    host::HeadlessHost host;
    std::shared_ptr<host::Picture> closed = host::Picture::Create(2, 2), open = host::Picture::Create(2, 2);
    host::HostObject* figure = nullptr;
    host::Image* arm = nullptr;
    Animator* animator = nullptr;
    std::map<std::string, int> events;
};

// One row of the state table: act sets parameters, and after the given steps the body layer must
// be in the named state.
struct StateCase {
    const char* name;
    std::function<void(Animator&)> act;
    int steps;  // of 0.1 s after the act
    const char* body;
};

class AnimatorStates : public AnimatorTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(AnimatorStates, ParametersMoveTheLayerToItsState) {
    const StateCase& c = GetParam();
    c.act(*animator);
    Steps(c.steps);
    EXPECT_EQ(animator->CurrentState(0), c.body);
}

// Most rows need one step, the one that takes the transition. The end of the wave needs more: one
// step to enter, five of 0.1 s for its 0.5 s, and one to spare, which makes 7. With SetZoom at 1
// the layer must stay idle, since the condition asks for exactly 2.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorStates,
    ::testing::Values(StateCase{"Trigger", [](Animator& a) { a.SetTrigger("hi"); }, 1, "wave"},
                      StateCase{"AnyOfATransitionsTriggers", [](Animator& a) { a.SetTrigger("hello"); }, 1, "wave"},
                      StateCase{"EndOfClipToNextState", [](Animator& a) { a.SetTrigger("hi"); }, 7, "idle"},
                      StateCase{"BoolTrue", [](Animator& a) { a.SetBool("listen", true); }, 1, "lean"},
                      StateCase{"BoolBackToFalse",
                                [](Animator& a) {
                                    a.SetBool("listen", true);
                                    // Enters the lean before the bool goes back; without this step
                                    // the animator would never see it as true. The next step must
                                    // leave the lean although its 0.2 s fade has only begun.
                                    a.Step(0.1f);
                                    a.SetBool("listen", false);
                                },
                                1, "idle"},
                      StateCase{"IntEquals", [](Animator& a) { a.SetInteger("SetZoom", 2); }, 1, "zoomed"},
                      StateCase{"IntOtherValue", [](Animator& a) { a.SetInteger("SetZoom", 1); }, 3, "idle"},
                      StateCase{"TriggerThatLeadsNowhereNowIsNotKept",
                                [](Animator& a) {
                                    a.SetTrigger("back");  // "back" only leaves "zoomed"
                                    a.Step(0.1f);
                                    a.SetInteger("SetZoom", 2);
                                },
                                3, "zoomed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ClipsMoveTheWidgetsAndLeavingAStateRestoresThem) {
    animator->SetTrigger("hi");
    Steps(3);  // 0.2 s into the wave: entered in the first step, 0.1 s per step after it
    // 0.2 s of a 0.5 s linear turn to 90 degrees is 36 degrees.
    EXPECT_NEAR(ArmRotation(), 0.2f / 0.5f * 90, 1e-3);
    Steps(5);
    EXPECT_EQ(animator->CurrentState(0), "idle");
    // Idle holds the arm at 0, so nothing of the wave's 90 degrees may remain.
    EXPECT_EQ(ArmRotation(), 0);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromThePoseItLeaves) {
    animator->SetBool("listen", true);
    animator->Step(0.1f);  // the fade starts
    animator->Step(0.1f);  // half-way through the 0.2 s fade
    // The blend lies between the idle pose at 0 and the lean at 10 degrees. The wide bounds check
    // that it is under way without fixing the curve of the fade.
    EXPECT_GT(FigureRotation(), 1);
    EXPECT_LT(FigureRotation(), 9);
    Steps(2);
    EXPECT_FLOAT_EQ(FigureRotation(), 10);
}

TEST_F(AnimatorTest, AHigherLayerOverridesOnlyWhatItAnimatesAndSwapsPictures) {
    animator->SetTrigger("hi");
    // The face opens above 0.3 and closes below it. At exactly 0.3 neither condition holds, and
    // the layer keeps its state.
    animator->SetFloat("voice", 0.5f);
    Steps(3);
    EXPECT_EQ(animator->CurrentState(1), "open");
    EXPECT_EQ(arm->GetPicture(), open);
    EXPECT_FLOAT_EQ(arm->color.a, 0.5f);
    EXPECT_GT(ArmRotation(), 0) << "the wave below still turns the arm";
    animator->SetFloat("voice", 0.1f);
    Steps(1);
    // The "rest" state has no clip, so the picture and alpha must return to what the arm had
    // before the face layer changed them.
    EXPECT_EQ(arm->GetPicture(), closed);
    EXPECT_FLOAT_EQ(arm->color.a, 1);
}

// Three ways to lose or repeat an event: small steps, one step that jumps over both the event and
// the clip's end, and a loop that passes it again.
TEST_F(AnimatorTest, KeyframeEventsFireOncePerPass) {
    animator->SetTrigger("hi");
    Steps(10);  // the whole wave and back in idle
    EXPECT_EQ(events["Speak"], 1);

    events.clear();
    animator->SetTrigger("hi");
    // Enters the wave first, so the long step below begins at the start of the clip.
    animator->Step(0.1f);
    animator->Step(2.0f);  // one long frame over the event and the end
    EXPECT_EQ(events["Speak"], 1);

    events.clear();
    animator->Play("idle");
    // 22 steps are 2.2 s, which pass the event at 0.5 s and 1.5 s but not at 2.5 s.
    Steps(22);  // a looping clip: its event at 0.5 s of each 1 s pass
    EXPECT_EQ(events["Breathe"], 2);
}

TEST_F(AnimatorTest, PlayJumpsIntoAStateAtOnceWithoutItsEarlierEvents) {
    // The third argument is a fraction of the clip: 0.6 of 0.5 s is 0.3 s, just past the event at
    // 0.25 s. That event must not fire afterwards, and the remaining 0.2 s end within the three
    // steps below.
    animator->Play("wave", 0, 0.6f);
    EXPECT_EQ(animator->CurrentState(0), "wave");
    EXPECT_NEAR(ArmRotation(), 0.6f * 90, 1e-3) << "the pose shows before any step";
    EXPECT_NEAR(animator->NormalizedTime(0), 0.6f, 1e-5);
    Steps(3);
    EXPECT_EQ(events["Speak"], 0);
    EXPECT_EQ(animator->CurrentState(0), "idle");
}

TEST_F(AnimatorTest, PausedClockFreezesItUntilResumed) {
    animator->SetTrigger("hi");
    host.RunFrames(6);  // 0.1 s into the wave
    const float rotation = ArmRotation();
    // The time scale is shared by the whole program, so it has to be set back to 1 below for the
    // animation to go on.
    host::GameClock::SetTimeScale(0);
    animator->SetBool("listen", true);
    host.RunFrames(120);
    EXPECT_EQ(ArmRotation(), rotation);
    EXPECT_EQ(events["Speak"], 0);
    EXPECT_EQ(animator->CurrentState(0), "wave");
    host::GameClock::SetTimeScale(1);
    host.RunFrames(60);
    EXPECT_EQ(events["Speak"], 1);
    // No transition leads from the wave to the lean. The wave has to end first and return to idle,
    // and from there the bool set during the pause starts the lean.
    EXPECT_EQ(animator->CurrentState(0), "lean") << "parameters set while paused act once it runs";
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndChangeNothing) {
    host::LogCapture log;
    animator->SetTrigger("wiggle");
    // "SetZoom" exists but is an int, so setting it as a bool is reported like an unknown name and
    // its value stays 0.
    animator->SetBool("SetZoom", true);
    Steps(2);
    EXPECT_TRUE(log.Contains("Animator Canvas/Figure: no transition uses the trigger \"wiggle\"; ignored"));
    EXPECT_TRUE(log.Contains("no bool parameter \"SetZoom\""));
    EXPECT_EQ(animator->GetInteger("SetZoom"), 0);
    EXPECT_EQ(animator->CurrentState(0), "idle");
    EXPECT_FLOAT_EQ(animator->ClipLength("wave"), 0.5f);
    EXPECT_EQ(animator->ClipLength("dance"), 0);
    EXPECT_TRUE(log.Contains("no clip \"dance\""));
}

TEST_F(AnimatorTest, TriggerThatStartsNothingIsDroppedWithALine) {
    host::LogCapture log;
    // "back" is a known trigger, used by the transition out of "zoomed". In idle it leads nowhere,
    // so the next step drops it and logs a line.
    animator->SetTrigger("back");
    Steps(1);
    EXPECT_TRUE(log.Contains("the trigger \"back\" started no transition; dropped"));
}

// A figure may lack a part that a clip animates. The track for "Leg" is reported and left out,
// while the arm's track in the same clip still runs.
TEST_F(AnimatorTest, ATrackOnAMissingPartIsReportedAndTheRestStillPlays) {
    const std::map<std::string, std::string> clips = {
        {"wave", R"({"tracks": {"Leg": {"rotation": [[0, 0], [1, 30]]}, "Arm": {"rotation": [[0, 0], [1, 90]]}}})"}};
    const char* controller =
        R"({"layers": [{"name": "Body", "default": "wave", "states": {"wave": {"clip": "wave"}}}]})";
    std::string error;
    auto parsed = host::AnimatorController::Parse(
        controller, "Figure.json",
        [&](const std::string& name, std::string& e) { return host::AnimationClip::Parse(clips.at(name), name, e); },
        error);
    ASSERT_TRUE(parsed) << error;
    host::LogCapture log;
    // Replaces the fixture's controller. The new one has the wave as its default state, so the arm
    // turns without a trigger.
    animator->SetController(parsed);
    Steps(5);
    EXPECT_TRUE(log.Contains("clip \"wave\" animates \"Leg\", which is not below it"));
    EXPECT_GT(ArmRotation(), 0);
}

// A broken JSON text and a piece of the message it must give. Both tables below use it, and
// matching only a piece leaves the rest of the wording free.
struct BadFile {
    const char* name;
    const char* text;
    const char* expected;  // part of the error
};

class BadClipFiles : public ::testing::TestWithParam<BadFile> {};

// Parse must return nothing and name the file as it was passed in, so whoever edits the clips can
// find the place from the message alone.
TEST_P(BadClipFiles, ErrorNamesTheFileAndTheField) {
    std::string error;
    EXPECT_FALSE(host::AnimationClip::Parse(GetParam().text, "Mascot/Clips/hi.json", error));
    EXPECT_NE(error.find("Mascot/Clips/hi.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Messages give the path to the value at fault, counted from 0. In "tracks.Arm.x[1][0]" the 1 is
// the second key and the 0 its time: 0.2 comes after 0.5, so times go back. Index [1] within a key
// is the value and [2] the easing. A length of 0.5 is refused when a key lies at 1, and an empty
// object has neither keys nor a length to play.
INSTANTIATE_TEST_SUITE_P(
    Table, BadClipFiles,
    ::testing::Values(
        BadFile{"NotJson", R"({"tracks": )", "not valid JSON"},
        BadFile{"KeyNotAPair", R"({"tracks": {"Arm": {"rotation": [5]}}})", "field \"tracks.Arm.rotation[0]\""},
        BadFile{"UnknownProperty", R"({"tracks": {"Arm": {"spin": [[0, 1]]}}})",
                "\"tracks.Arm.spin\": unknown property"},
        BadFile{"UnknownEasing", R"({"tracks": {"Arm": {"x": [[0, 1], [1, 2, "wobbly"]]}}})",
                "\"tracks.Arm.x[1][2]\": unknown easing \"wobbly\""},
        BadFile{"TimesGoBack", R"({"tracks": {"Arm": {"x": [[0.5, 1], [0.2, 2]]}}})", "\"tracks.Arm.x[1][0]\""},
        BadFile{"NotAColour", R"({"tracks": {"Arm": {"tint": [[0, "teal-ish"]]}}})", "\"tracks.Arm.tint[0][1]\""},
        BadFile{"NumberAsText", R"({"tracks": {"Arm": {"x": [[0, "10"]]}}})",
                "\"tracks.Arm.x[0][1]\": expected a number"},
        BadFile{"EventWithoutName", R"({"length": 1, "events": [{"time": 0.2}]})", "\"events[0].name\": missing"},
        BadFile{"LengthShorterThanKeys", R"({"length": 0.5, "tracks": {"Arm": {"x": [[0, 0], [1, 2]]}}})",
                "\"length\": shorter"},
        BadFile{"NothingToPlay", R"({})", "needs a \"length\""}),
    [](const auto& info) { return std::string(info.param.name); });

class BadControllerFiles : public ::testing::TestWithParam<BadFile> {};

// Clips come from the same table as in the fixture, so a state that names "idle" would resolve and
// "sleep" would not.
TEST_P(BadControllerFiles, ErrorNamesTheFileAndTheField) {
    std::string error;
    EXPECT_FALSE(host::AnimatorController::Parse(GetParam().text, "Mascot/Controller.json", ClipFromTable, error));
    EXPECT_NE(error.find("Mascot/Controller.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Mistakes are caught when the controller is parsed, not when a state is entered. "listen" fails
// because no parameters are declared, and a bare 0.5 fails because a float condition needs a
// comparison. The last transition has no trigger, condition or atEnd, so nothing could ever start
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadControllerFiles,
    ::testing::Values(
        BadFile{"NoLayers", R"({})", "field \"layers\": missing"},
        BadFile{"NoDefault", R"({"layers": [{"name": "B", "states": {"idle": {}}}]})",
                "\"layers[0].default\": missing"},
        BadFile{"UnknownTarget",
                R"({"layers": [{"name": "B", "default": "idle", "states": {"idle": {}},
                    "transitions": [{"from": "idle", "to": "jump", "triggers": ["hop"]}]}]})",
                "\"layers[0].transitions[0].to\": no state \"jump\""},
        BadFile{"UndeclaredCondition",
                R"({"layers": [{"name": "B", "default": "idle", "states": {"idle": {}, "lean": {}},
                    "transitions": [{"from": "idle", "to": "lean", "when": {"listen": true}}]}]})",
                "\"layers[0].transitions[0].when.listen\": no bool, int or float parameter"},
        BadFile{"FloatWithoutComparison",
                R"({"parameters": {"floats": {"voice": 0}}, "layers": [{"name": "B", "default": "idle",
                    "states": {"idle": {}, "talk": {}}, "transitions": [{"from": "idle", "to": "talk", "when": {"voice": 0.5}}]}]})",
                "\"layers[0].transitions[0].when.voice\": expected [\">\" or \"<\", number]"},
        BadFile{"MissingClip",
                R"({"layers": [{"name": "B", "default": "idle", "states": {"idle": {"clip": "sleep"}}}]})",
                "\"layers[0].states.idle.clip\": no clip \"sleep\""},
        BadFile{
            "TransitionThatNeverFires",
            R"({"layers": [{"name": "B", "default": "idle", "states": {"idle": {}}, "transitions": [{"from": "idle", "to": "idle"}]}]})",
            "\"layers[0].transitions[0]\": a transition needs"}),
    [](const auto& info) { return std::string(info.param.name); });

// The files as an artist ships them: a controller and its clips beside it in the packaged resources.
TEST(AnimatorFiles, LoadsFromThePackagedResourcesAndNamesTheBadClipFile) {
    host::HeadlessHost host;
    zibbo::testsupport::TempDir resources;
    const std::filesystem::path folder = std::filesystem::path(resources.Path()) / "Mascot";
    std::filesystem::create_directories(folder / "Clips");
    std::ofstream(folder / "Controller.json") << kController;
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before Load reads them.
    for (const auto& [name, text] : kClips) std::ofstream(folder / "Clips" / (name + ".json")) << text;
    host::Paths::SetResourceDir(resources.Path());

    // This figure has no "Arm" below it, and loading must still succeed: missing parts don't make
    // a file wrong.
    auto& animator = host::HostObject::Create("Figure").AddComponent<Animator>();
    EXPECT_TRUE(animator.Load("Mascot/Controller"));
    EXPECT_FLOAT_EQ(animator.ClipLength("wave"), 0.5f);

    // Overwrites the good clip with one whose second key has a time but no value. The next Load
    // has to read the file again to notice, and it must name the clip's file and not the
    // controller's.
    std::ofstream(folder / "Clips" / "wave.json") << R"({"tracks": {"Arm": {"rotation": [[0, 0], [0.5]]}}})";
    host::LogCapture log;
    EXPECT_FALSE(animator.Load("Mascot/Controller"));
    EXPECT_TRUE(log.Contains("Mascot/Clips/wave.json, field \"tracks.Arm.rotation[1]\"")) << log.All();
    EXPECT_FALSE(animator.Load("Mascot/Elsewhere"));
    EXPECT_TRUE(log.Contains("no packaged file Mascot/Elsewhere.json"));
    // The resource folder is a program-wide setting, and the temporary one is removed when the
    // test ends, so later tests must not keep pointing at it.
    host::Paths::SetResourceDir({});
}

}  // namespace
