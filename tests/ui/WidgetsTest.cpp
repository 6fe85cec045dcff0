/*
 * Exercises the small behaviours attached to UI controls, on a headless host whose clock moves
 * only when a test runs frames or seconds. Short behaviours sit in a table of named lambdas that
 * one test runs in turn, wiping the scene and the input state before each. Focus on a newly shown
 * screen and the lift above the on-screen keyboard have tests of their own, as they need several
 * steps in a fixed order. Each test builds its controls through the factory under a lazily made
 * canvas, wires the widget's pointers by hand, advances the clock and checks the controls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/platform/PlatformBridge.h"
#include "host/platform/ScriptedPlatformBridge.h"
#include "host/ui/Button.h"
#include "host/ui/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiFactory.h"
#include "host/util/DeviceInfo.h"
#include "ui/widgets/CopyTextAndUnderline.h"
#include "ui/widgets/DisableAfter.h"
#include "ui/widgets/DisableObject.h"
#include "ui/widgets/ReEnableButton.h"
#include "ui/widgets/RepositionInputField.h"
#include "ui/widgets/SetAutoFocus.h"
#include "ui/widgets/SetResetText.h"
#include "ui/widgets/TogglePasswordVisibility.h"
#include "ui/widgets/UIEffectCamera.h"
#include "ui/widgets/Underline.h"

namespace {

// A canvas of the reference size on a headless host with a 60 Hz virtual clock.
class WidgetsTest : public ::testing::Test {
  public:
    // The canvas is built on first use and kept in `root`. Whoever destroys the scene must also
    // null `root`, or the next call returns a destroyed object.
    host::HostObject& Root() {
        if (!root) root = &host::UiFactory::CreateCanvas("Canvas").Object();
        return *root;
    }
    host::Text& Label(const std::string& name, const std::string& text) {
        return host::UiFactory::CreateText(Root(), name, text);
    }

  protected:
    host::HeadlessHost host;
    host::HostObject* root = nullptr;
};

// The host is handed to `run` as an argument because it is a protected member of the fixture, out
// of reach for lambdas defined outside the class.
struct WidgetCase {
    const char* what;
    std::function<void(WidgetsTest&, host::HeadlessHost&)> run;
};

// The small behaviours the screens attach to their controls, each as a parent or child meets it.
const std::vector<WidgetCase> widgetCases = {
    {"ReEnableButton with no wait is usable again on the next frame",
     [](WidgetsTest& t, host::HeadlessHost& h) {
         auto& button = host::UiFactory::CreateButton(t.Root(), "Submit", "Submit");
         auto& guard = button.Object().AddComponent<ReEnableButton>();
         guard.button = &button;
         // Even a wait of 0 disables the button first; it takes a frame to bring it back.
         guard.RenableAfterWait(0);
         EXPECT_FALSE(button.interactable());
         h.RunFrames(1);
         EXPECT_TRUE(button.interactable());
     }},
    {"ReEnableButton keeps a double tap out for the wait",
     [](WidgetsTest& t, host::HeadlessHost& h) {
         auto& button = host::UiFactory::CreateButton(t.Root(), "Submit", "Submit");
         int clicks = 0;
         button.onClick.Subscribe([&] { ++clicks; });
         auto& guard = button.Object().AddComponent<ReEnableButton>();
         guard.button = &button;
         // The click itself starts the wait, so the second tap meets a button that is already
         // disabled.
         button.onClick.Subscribe([&] { guard.RenableAfterWait(1); });
         h.RunFrames(1);
         host::UiDriver::Click("Canvas/Submit");
         EXPECT_FALSE(host::UiDriver::Click("Canvas/Submit"));
         // The two runs bracket the 1 s wait: still disabled after 0.9 s, usable again after 0.9 +
         // 0.2 = 1.1 s. The refused tap never reaches the counter, which leaves two clicks out of
         // three attempts.
         h.RunSeconds(0.9);
         EXPECT_FALSE(button.interactable());
         h.RunSeconds(0.2);
         EXPECT_TRUE(host::UiDriver::Click("Canvas/Submit"));
         EXPECT_EQ(clicks, 2);
     }},
    {"SetResetText run twice clears at the end of the first run's wait",
     [](WidgetsTest& t, host::HeadlessHost& h) {
         host::Text& note = t.Label("Note", "");
         auto& flash = note.Object().AddComponent<SetResetText>();
         flash.text = &note;
         flash.sentence = "A new e-mail is on its way.";
         flash.Run();
         h.RunSeconds(3);
         flash.Run();
         EXPECT_EQ(note.text, flash.sentence);
         // By now 3 + 2.05 = 5.05 s have passed since the first run but 2.05 s since the second,
         // so running again must not push the clearing back.
         h.RunSeconds(2.05);
         EXPECT_EQ(note.text, "");
     }},
    {"DisableAfter deactivates its object after the delay",
     [](WidgetsTest& t, host::HeadlessHost& h) {
         host::Text& panel = t.Label("Panel", "");
         auto& timer = panel.Object().AddComponent<DisableAfter>();
         timer.StartTimer();
         // The delay is left at the component's default, which has to fall between 0.03 s and 0.06
         // s for both checks to hold. Changing that default means changing these times.
         h.RunSeconds(0.03);
         EXPECT_TRUE(panel.Object().ActiveSelf());
         h.RunSeconds(0.03);
         EXPECT_FALSE(panel.Object().ActiveSelf());
     }},
    {"DisableObject deactivates its object at once",
     [](WidgetsTest& t, host::HeadlessHost&) {
         host::Text& panel = t.Label("Panel", "");
         panel.Object().AddComponent<DisableObject>().Disable();
         EXPECT_FALSE(panel.Object().ActiveSelf());
     }},
    {"TogglePasswordVisibility shows and masks the password at once",
     [](WidgetsTest& t, host::HeadlessHost&) {
         auto& field = host::UiFactory::CreateInputField(t.Root(), "Password", "");
         field.contentType = host::ContentType::Password;
         field.SetText("secret");
         // No frame runs in this case, so the label is brought up to date by hand before its mask
         // is read.
         field.ForceLabelUpdate();
         auto& toggle = host::UiFactory::CreateToggle(t.Root(), "Show", "Show");
         auto& visibility = toggle.Object().AddComponent<TogglePasswordVisibility>();
         visibility.passwordField = &field;
         visibility.toggle = &toggle;
         // The new state passed to the callback is ignored: SetVisible takes no argument and has
         // the toggle and the field through its own pointers.
         toggle.onValueChanged.Subscribe([&](bool) { visibility.SetVisible(); });
         EXPECT_EQ(field.textComponent->text, "******");
         toggle.SetIsOn(true);
         EXPECT_EQ(field.textComponent->text, "secret");
         toggle.SetIsOn(false);
         EXPECT_EQ(field.textComponent->text, "******");
     }},
    {"Underline draws one underscore per shown character before its label, and goes when disabled",
     [](WidgetsTest& t, host::HeadlessHost& h) {
         // The markup makes this string ten characters long, but three of them are shown, hence
         // three underscores below.
         host::Text& word = t.Label("Word", "<b>cat</b>");
         word.fontSize = 80;
         word.Rect().Anchor({0.5f, 0.5f}, {10, 20}, {300, 100});
         word.Object().AddComponent<Underline>();
         host::HostObject* line = t.Root().FindChild("Word_Underline");
         // A failed ASSERT returns from this lambda alone, so the null pointer is not used and the
         // loop still goes on to the next case.
         ASSERT_NE(line, nullptr);
         auto* underline = line->GetComponent<host::Text>();
         EXPECT_EQ(underline->text, "___");
         EXPECT_EQ(underline->fontSize, 80);
         EXPECT_FALSE(underline->raycastTarget);
         EXPECT_EQ(underline->Rect().anchoredPosition.x, 10);
         EXPECT_LT(line->SiblingIndex(), word.Object().SiblingIndex());
         word.Object().SetActive(false);
         // The underline is looked for again after one frame, by which time disabling the label
         // must have removed it.
         h.RunFrames(1);
         EXPECT_EQ(t.Root().FindChild("Word_Underline"), nullptr);
     }},
    {"Underline on an empty label shows no underscores",
     [](WidgetsTest& t, host::HeadlessHost&) {
         host::Text& empty = t.Label("Empty", "");
         empty.Object().AddComponent<Underline>();
         EXPECT_EQ(t.Root().FindChild("Empty_Underline")->GetComponent<host::Text>()->text, "");
     }},
    {"CopyTextAndUnderline shows the text before the bold word and a bold gap one shorter, rebuilt on each enabling",
     [](WidgetsTest& t, host::HeadlessHost&) {
         host::Text& sentence = t.Label("Sentence", "  The <b>cat</b> sat");
         host::Text& gap = t.Label("Gap", "");
         // The object is inactive while the component is added and its pointers are set. The text
         // is built on enabling, so both labels must be in place before SetActive(true).
         gap.Object().SetActive(false);
         auto& copy = gap.Object().AddComponent<CopyTextAndUnderline>();
         copy.textParent = &sentence;
         copy.textChild = &gap;
         gap.Object().SetActive(true);
         // The text before the bold word, "  The ", loses its outer spaces, and the three letters
         // of "cat" give two underscores.
         EXPECT_EQ(gap.text, "The<b>__</b>");
         gap.Object().SetActive(false);
         sentence.text = "<b>a</b> dog";
         gap.Object().SetActive(true);
         // Nothing stands before the bold word this time, and its single letter gives 1 - 1 = 0
         // underscores, which leaves an empty pair of tags.
         EXPECT_EQ(gap.text, "<b></b>");
     }},
    {"UIEffectCamera frames the canvas exactly",
     [](WidgetsTest& t, host::HeadlessHost& h) {
         host::HostObject& area = host::UiFactory::CreateEmpty(t.Root(), "Area");
         area.GetComponent<host::RectTransform>()->Stretch();
         host::HostObject& holder = host::UiFactory::CreateEmpty(t.Root(), "Effects");
         auto& camera = holder.AddComponent<host::Camera>();
         auto& fit = holder.AddComponent<UIEffectCamera>();
         fit.canvas = area.GetComponent<host::RectTransform>();
         h.RunFrames(1);
         EXPECT_TRUE(camera.orthographic);
         // An orthographic size is half the visible height, so 540 covers a canvas 1080 high. The
         // position is the middle of 1920 by 1080, set back 5 units.
         EXPECT_FLOAT_EQ(camera.orthographicSize, 540);
         EXPECT_EQ(camera.position, (host::Vec3{960, 540, -5}));
     }},
};

TEST_F(WidgetsTest, EachWidgetDoesItsOneThing) {
    for (const auto& c : widgetCases) {
        SCOPED_TRACE(c.what);
        // The order matters: `root` points into the scene that DestroyAll removes, so it is nulled
        // straight after, and the case's first Root() call then builds a new canvas. Names such as
        // "Canvas/Submit" can therefore be used again from case to case.
        host::HostObject::DestroyAll();
        root = nullptr;
        host::InputRouter::Reset();
        c.run(*this, host);
    }
}

TEST_F(WidgetsTest, AutoFocusSelectsTheFirstFieldOnceItCanTakeTheFocus) {
    auto& screen = host::UiFactory::CreateEmpty(Root(), "Screen");
    auto& email = host::UiFactory::CreateInputField(screen, "Email", "");
    auto& other = host::UiFactory::CreateButton(Root(), "Other", "Other");
    // Another control holds the focus first, so that its loss can be seen when the screen is
    // shown.
    host::InputRouter::SetSelected(&other);
    // While the field cannot be used, the component has to keep waiting rather than give up; three
    // frames pass before the field is opened.
    email.SetInteractable(false);
    screen.AddComponent<SetAutoFocus>().focus = &email;
    host.RunFrames(3);
    EXPECT_EQ(host::InputRouter::Selected(), nullptr) << "the shown screen clears the old focus";
    email.SetInteractable(true);
    host.RunFrames(1);
    EXPECT_EQ(host::InputRouter::Selected(), &email);
    EXPECT_TRUE(email.IsFocused());

    // Shown again later, it takes the focus again.
    host::InputRouter::SetSelected(&other);
    // Switching the screen off and on starts the search for focus afresh. The focus was moved to
    // the other button beforehand, so finding it on the field cannot be a leftover from the first
    // showing.
    screen.SetActive(false);
    screen.SetActive(true);
    host.RunFrames(2);
    EXPECT_EQ(host::InputRouter::Selected(), &email);
}

// On an Android phone whose keyboard leaves 600 of 1080 pixels visible, the panel is lifted to sit
// above the keyboard while its field has the focus, and goes back when the focus leaves.
TEST_F(WidgetsTest, APanelIsLiftedAboveTheOnScreenKeyboardWhileItsFieldHasTheFocus) {
    auto phone = std::make_unique<host::ScriptedPlatformBridge>();
    // Taken before the move below, which empties `phone`. The test changes the visible height
    // through this reference, so it must not be used once another bridge is installed.
    auto& bridge = *phone;
    host::PlatformBridge::Install(std::move(phone));
    host::DeviceInfo::SetPlatform(host::PlatformKind::Android);
    host::Canvas::SetScreenSize(1920, 1080);

    auto& panel = host::UiFactory::CreateImage(Root(), "Panel");
    // With the anchor in the middle and the pivot on the top edge, anchoredPosition.y is the
    // height of the panel's top above the middle of the screen. The expected value below depends
    // on this.
    panel.Rect().anchorMin = panel.Rect().anchorMax = {0.5f, 0.5f};
    panel.Rect().pivot = {0.5f, 1};
    panel.Rect().anchoredPosition = {0, 100};
    panel.Rect().sizeDelta = {800, 300};
    auto& field = host::UiFactory::CreateInputField(panel.Object(), "Field", "");
    auto& mover = panel.Object().AddComponent<RepositionInputField>();
    mover.focusObject = &field;
    mover.objectToMove = &panel.Rect();
    mover.padding = 20;
    int moved = 0, restored = 0;
    mover.OnPanelMoved.Subscribe([&] { ++moved; });
    mover.OnPanelRestored.Subscribe([&] { ++restored; });
    host.RunFrames(1);

    host::UiDriver::Click("Canvas/Panel/Field");
    // The keyboard comes up after the click, as on a phone: the field gets the focus first and the
    // visible height shrinks afterwards.
    bridge.visibleDisplayFrameHeight = 600;
    host.RunFrames(2);
    const float ratio = 480.0f / 1080;
    EXPECT_EQ(moved, 1);
    // The keyboard takes 1080 - 600 = 480 pixels. Its height, the panel's 300 and the padding of
    // 20 put the top edge at 800 from the bottom, and taking off the half screen of 540 gives y =
    // 260.
    EXPECT_NEAR(panel.Rect().anchoredPosition.y, 1080 * ratio + 300 + 20 - 0.5f * 1080, 0.01);
    EXPECT_FLOAT_EQ(mover.currentKeyboardHeightRatio, ratio);

    bridge.visibleDisplayFrameHeight = 800;  // a smaller keyboard is not followed
    host.RunFrames(2);
    // With 800 pixels visible the keyboard is 280 high instead of 480; the panel stays where it
    // was and the event is not raised a second time.
    EXPECT_EQ(moved, 1);

    host::InputRouter::SetSelected(nullptr);
    host.RunFrames(1);
    EXPECT_EQ(restored, 1);
    // Compared exactly, unlike the lifted position: the starting value itself has to come back,
    // without rounding left over from the lift.
    EXPECT_EQ(panel.Rect().anchoredPosition.y, 100);
    EXPECT_EQ(mover.currentKeyboardHeightRatio, 0);

    // Platform and bridge are set through static calls and not on the fixture, so they are put
    // back for the tests that follow. The checks above are EXPECTs, which carry on after a failure
    // and still reach these lines.
    host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
    host::PlatformBridge::Install(nullptr);
}

// The ratio comes from a static method, so no panel, field or component has to be built for this
// check.
TEST_F(WidgetsTest, ADesktopHasNoOnScreenKeyboardToAvoid) {
    host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
    EXPECT_EQ(RepositionInputField::KeyboardHeightRatio(), 0);
}

}  // namespace
