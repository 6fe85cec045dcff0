/*
 * Tests UiScript in its two stages: Parse, which rejects a malformed script with a numbered
 * message, and Step, which is called once a frame until the state is no longer Running. The
 * fixture builds a small canvas, and its Run method ties a script to the headless host's frames.
 * Tables of cases cover the error texts, while single tests cover order, holding, waiting and
 * feeding a sound file to the microphone. The input router is static state, so the fixture resets
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/audio/Audio.h"
#include "host/audio/Microphone.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/UiScript.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/HoldButton.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

using host::UiScript;

namespace {

// The name becomes part of the test's name, so it must be unique in its table and made of letters
// and digits. The error is compared whole.
struct ParseCase {
    const char* name;
    const char* script;
    const char* error;
};

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

// A wrong line is found before anything runs, and named by its number.
TEST_P(ParseCases, NameTheLineAndTheFault) {
    std::string error;
    EXPECT_FALSE(UiScript::Parse(GetParam().script, ".", error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    UiScript, ParseCases,
    ::testing::Values(ParseCase{"UnknownCommand", "log hi\njump Canvas/Play", "line 2: no command \"jump\""},
                      ParseCase{"MissingPath", "click", "line 1: usage: click PATH"},
                      ParseCase{"ExtraArgument", "click Canvas/Play twice", "line 1: usage: click PATH"},
                      ParseCase{"MissingText", "# a comment\n\ntype Canvas/Email", "line 3: usage: type PATH TEXT"},
                      ParseCase{"BadSeconds", "wait soon", "line 1: not a number of seconds: soon"},
                      ParseCase{"NegativeSeconds", "wait-for Canvas/Play -1", "line 1: not a number of seconds: -1"},
                      ParseCase{"UnknownKey", "key shift", "line 1: no key named shift"}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen with a button that changes a label and reveals a panel a second later.
class UiScriptRun : public ::testing::Test {
  protected:
    // The host member is already constructed when this body runs, so the widgets are created
    // inside a live host.
    UiScriptRun() {
        host::InputRouter::Reset();
        host::Canvas::SetScreenSize(800, 600);
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        canvas.referenceResolution = {800, 600};
        auto& label = host::UiFactory::CreateText(canvas.Object(), "Status", "Ready");
        label.Rect().Anchor({0.5f, 1}, {0, -40}, {400, 60});
        auto& go = host::UiFactory::CreateButton(canvas.Object(), "Go", "Go");
        field = &host::UiFactory::CreateInputField(canvas.Object(), "Name", "Name");
        field->Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 80}, {400, 60});
        auto& record = host::UiFactory::CreateHoldButton(canvas.Object(), "Record", "Hold");
        record.Object().GetComponent<host::RectTransform>()->Anchor({1, 0.5f}, {-80, 0}, {120, 120});
        // Both times come from the game clock, so the measured hold follows the simulated frames
        // and not the speed of the machine.
        record.onPress.Subscribe([this] { heldFrom = host::GameClock::Time(); });
        record.onRelease.Subscribe([this](host::HoldEnd) { heldFor = host::GameClock::Time() - heldFrom; });
        panel = &host::UiFactory::CreateImage(canvas.Object(), "Panel").Object();
        panel->GetComponent<host::RectTransform>()->Anchor({0, 0}, {60, 60}, {80, 80});
        panel->SetActive(false);
        // The click only notes when the panel is due, one second ahead. Run does the showing, so
        // the panel stays hidden unless frames keep passing.
        go.onClick.Subscribe([this, &label] {
            // The markup is there to show that scripts compare the visible text: they expect
            // Going, without the tags.
            label.text = "<b>Going</b>";
            shownAt = host::GameClock::Time() + 1;
        });
    }
    // The members outlive this body, so the router is reset while the host still exists.
    ~UiScriptRun() override { host::InputRouter::Reset(); }

    // Runs the script frame by frame as the app does; returns its end state.
    UiScript::State Run(const std::string& text, double limit = 30) {
        std::string error;
        auto script = UiScript::Parse(text, dir.Path(), error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the next line leaves by hand.
        EXPECT_TRUE(script) << error;
        if (!script) return UiScript::State::Failed;
        // The stub ignores the path, so no picture is written.
        script->SetScreenshotter([](const std::filesystem::path&) { return std::string(); });
        host.RunUntil(
            [&] {
                // The panel is shown before the script steps, so a wait-for can see it in the very
                // frame it becomes due. The test against 0 keeps the initial -1 from counting as a
                // due time.
                if (shownAt > 0 && host::GameClock::Time() >= shownAt) panel->SetActive(true);
                script->Step();
                return script->GetState() != UiScript::State::Running;
            },
            limit);
        // If the limit ends the loop first, the state is still Running, which matches neither
        // Finished nor Failed, so the caller's check fails.
        failure = script->Error();
        return script->GetState();
    }

    zibbo::testsupport::TempDir dir{"zibbo-script"};
    host::HeadlessHost host;
    host::InputField* field = nullptr;
    host::HostObject* panel = nullptr;
    double shownAt = -1;
    double heldFrom = 0;
    // Stays -1 until a release arrives, so a hold that never ended fails the lower bound in the
    // test.
    double heldFor = -1;
    std::string failure;
};

TEST_F(UiScriptRun, ClicksTypesWaitsAndChecksInOrder) {
    host::LogCapture log;
    // The panel is due 1 s after the click, well inside the 3 s allowed. The typed name holds a
    // space and a letter beyond ASCII, and must still read the same after the tab key has left the
    // field.
    EXPECT_EQ(Run("expect Canvas/Status Ready\n"
                  "click Canvas/Go\n"
                  "expect Canvas/Status Going\n"
                  "wait-for Canvas/Panel 3\n"
                  "type Canvas/Name Zoë Smith\n"
                  "key tab\n"
                  "expect Canvas/Name Zoë Smith\n"
                  "log all done\n"),
              UiScript::State::Finished)
        << failure;
    EXPECT_TRUE(log.Contains("Script: all done"));
    EXPECT_FALSE(field->IsFocused());
}

// Here the error is only the start of the message, so a reason may go on with details that the
// table does not fix.
struct FailCase {
    const char* name;
    const char* script;
    const char* error;
};

// Adds the parameter through WithParamInterface because UiScriptRun already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class UiScriptFailures : public UiScriptRun, public ::testing::WithParamInterface<FailCase> {};

TEST_P(UiScriptFailures, StopAtTheLineWithItsReason) {
    EXPECT_EQ(Run(GetParam().script), UiScript::State::Failed);
    EXPECT_TRUE(failure.starts_with(GetParam().error)) << failure;
}

// NeverShown does not click Go, so no time is ever set for the panel and the 2 s run out. Hidden
// names the same panel, but click reports it at once where wait-for would go on waiting.
INSTANTIATE_TEST_SUITE_P(
    UiScript, UiScriptFailures,
    ::testing::Values(FailCase{"TextDiffers", "click Canvas/Go\nexpect Canvas/Status Ready",
                               "line 2: \"Canvas/Status\" shows \"Going\", not \"Ready\""},
                      FailCase{"NeverShown", "wait-for Canvas/Panel 2",
                               "line 1: \"Canvas/Panel\" was not shown within 2 s"},
                      FailCase{"NoSuchWidget", "click Canvas/Stop", "line 1: no widget at \"Canvas/Stop\""},
                      FailCase{"Hidden", "click Canvas/Panel", "line 1: \"Canvas/Panel\" is not shown"},
                      FailCase{"NotAField", "type Canvas/Go hello", "line 1: \"Canvas/Go\" takes no text"},
                      FailCase{"ReleaseWithoutPress", "release Canvas/Go", "line 1: nothing is pressed"},
                      FailCase{"NoFile", "say missing.wav", "line 1: cannot read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiScriptRun, PressHoldsAcrossFramesUntilRelease) {
    EXPECT_EQ(Run("press Canvas/Record\nwait 1.5\nrelease Canvas/Record"), UiScript::State::Finished) << failure;
    // Each line starts in the frame after the one before it ended: a frame or two on top of the wait.
    EXPECT_GE(heldFor, 1.5);
    // Four frames of slack cover the steps between lines; a release that came much later would
    // still be caught.
    EXPECT_LE(heldFor, 1.5 + 4 * host::HeadlessHost::DefaultStep);
}

TEST_F(UiScriptRun, WaitsOnTheVirtualClockAndQuitEndsTheRun) {
    const double start = host::GameClock::RealTimeSinceStartup();
    // The last line names a widget that does not exist and would fail if it ran, so Finished
    // proves that quit stopped the script before it.
    EXPECT_EQ(Run("wait 2.5\nquit\nclick Canvas/Nothing"), UiScript::State::Finished) << failure;
    EXPECT_NEAR(host::GameClock::RealTimeSinceStartup() - start, 2.5, 0.1);
}

// The file said is what the next capture hears, then silence, with no microphone at all.
TEST_F(UiScriptRun, SayFeedsTheNextCapture) {
    // With the device list empty, the capture below can start only because the script supplied a
    // sound.
    host::Audio::Headless()->SetCaptureDevices({});
    const auto tone = zibbo::testsupport::SpeechFixture::Noise(0.5, 16000, 0.5);
    ASSERT_TRUE(zibbo::testsupport::SpeechFixture::WriteWav(dir.Path() + "/answer.wav", tone));
    EXPECT_EQ(Run("say answer.wav"), UiScript::State::Finished) << failure;
    auto clip = host::Microphone::Start("", false, 1, 16000);
    ASSERT_TRUE(clip) << host::Microphone::LastError();
    // The capture does not loop and lasts 1 s, so 1.1 s fills all of its 16000 samples: 8000 of
    // noise, then 8000 of silence.
    host.RunSeconds(1.1);
    const auto& heard = clip->Data();
    const auto expected = zibbo::testsupport::SpeechFixture::ToFloat(tone);
    for (size_t i = 0; i < expected.size(); i += 997) EXPECT_NEAR(heard[i], expected[i], 1e-3) << i;
    for (size_t i = expected.size(); i < heard.size(); i += 499) EXPECT_EQ(heard[i], 0.0f) << i;
}

// The lesson's recorder runs before the child answers: a capture already running hears the file
// from the moment it is said.
TEST_F(UiScriptRun, SayReachesACaptureAlreadyRunning) {
    const auto tone = zibbo::testsupport::SpeechFixture::Noise(0.25, 16000, 0.5);
    ASSERT_TRUE(zibbo::testsupport::SpeechFixture::WriteWav(dir.Path() + "/answer.wav", tone));
    // The looping buffer holds 2 s, or 32000 samples. The test uses about 1 s of it, so the
    // position does not wrap and indexes can be compared directly.
    auto clip = host::Microphone::Start("", true, 2, 16000);
    ASSERT_TRUE(clip);
    host.RunSeconds(0.5);
    const int from = host::Microphone::GetPosition("");
    EXPECT_EQ(Run("say answer.wav"), UiScript::State::Finished) << failure;
    host.RunSeconds(0.5);
    const auto expected = zibbo::testsupport::SpeechFixture::ToFloat(tone);
    // Said at the end of a frame, heard from the next one on: within a frame of `from`.
    const auto& heard = clip->Data();
    // The capture is exactly 0 until the file is heard, so the first other sample marks where it
    // begins.
    size_t start = static_cast<size_t>(from);
    while (start < heard.size() && heard[start] == 0.0f) ++start;
    // The bound is 533 samples, a thirtieth of a second. The search starts at the noted position,
    // so the unsigned subtraction cannot wrap.
    EXPECT_LE(start - static_cast<size_t>(from), 16000u / 30);
    for (size_t i = 0; i < expected.size(); i += 499) EXPECT_NEAR(heard[start + i], expected[i], 1e-3) << i;
}

}  // namespace
