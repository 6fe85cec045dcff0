/*
 * Tests editing in text fields: composing with an input method, selecting, the clipboard, placing
 * the caret with the pointer, scrolling long text and moving between fields. Each test makes its
 * fields through the fixture, sends them keys, text or presses, and compares the stored text with
 * the caret, the selection and what the label shows. The stored and the shown text differ during a
 * composition and in a password field, so the tests look at both. Caret positions count bytes of
 * UTF-8, not characters.
 */
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Clipboard.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"

using host::InputRouter;
using host::Key;
using host::UiDriver;

namespace {

constexpr host::KeyModifiers kShift{true};

class TextEntryTest : public UiTest {
  protected:
    // The name also makes the path, as in "Canvas/Email". A larger y puts the field higher on the
    // screen.
    host::InputField& Field(const std::string& name, float y, float width = 500) {
        auto& field = host::UiFactory::CreateInputField(Root(), name, name);
        field.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {0, y}, {width, 60});
        return field;
    }

    // The screen point just after the first `bytes` bytes of the field's text.
    host::Vec2 PointAfter(const host::InputField& field, size_t bytes) const {
        // Adds the width of the text's first bytes to the label's left edge, and so follows the
        // label when the field scrolls. The count must end between two characters. The stored text
        // is measured, so the result does not fit a password field, which shows stars.
        const host::Rect label = host::UiSystem::ScreenRect(field.textComponent->Object());
        const float x = field.textComponent->Width(field.GetText().substr(0, bytes), 1);
        return {label.x + x, label.Center().y};
    }

    // Runs no frame, so two calls in a row can count as a double click.
    static void Click(host::Vec2 at) {
        InputRouter::PointerDown(0, at);
        InputRouter::PointerUp(0, at);
    }
};

TEST_F(TextEntryTest, CompositionShowsAtTheCaretUntilItIsCommitted) {
    auto& field = Field("Name", 0);
    UiDriver::Type("Canvas/Name", "abc");
    // Puts the caret between "b" and "c", so the composition has to appear inside the text and not
    // at its end.
    UiDriver::PressKey(Key::Left);
    InputRouter::TextEditing("にほ", 1);
    EXPECT_EQ(field.textComponent->text, "abにほc");
    EXPECT_EQ(field.GetText(), "abc");
    UiDriver::PressKey(Key::Backspace);  // the input method's, not the field's
    EXPECT_EQ(field.GetText(), "abc");
    InputRouter::TextInput("日本");
    EXPECT_EQ(field.GetText(), "ab日本c");
    EXPECT_EQ(field.Composition(), "");
    // Two bytes for "ab" and three for each of the two characters typed: 2 + 2 × 3 = 8.
    EXPECT_EQ(field.CaretPosition(), 8u);
    InputRouter::TextEditing("x", 1);
    InputRouter::TextEditing("", 0);  // given up
    EXPECT_EQ(field.textComponent->text, "ab日本c");
}

TEST_F(TextEntryTest, ShiftSelectsAndCopyCutPasteWorkOnTheSelection) {
    auto& field = Field("Email", 0);
    UiDriver::Type("Canvas/Email", "parent@home.org");
    // Typing leaves the caret at the end, so three steps to the left take in "org".
    for (int i = 0; i < 3; ++i) UiDriver::PressKey(Key::Left, kShift);
    EXPECT_EQ(field.SelectedText(), "org");
    UiDriver::PressKey(Key::Copy);
    EXPECT_EQ(host::Clipboard::Current().GetText(), "org");
    InputRouter::TextInput("net");  // typing replaces the selection
    EXPECT_EQ(field.GetText(), "parent@home.net");
    UiDriver::PressKey(Key::Home);
    UiDriver::PressKey(Key::End, kShift);
    UiDriver::PressKey(Key::Cut);
    EXPECT_EQ(field.GetText(), "");
    EXPECT_EQ(host::Clipboard::Current().GetText(), "parent@home.net");
    host::Clipboard::Current().SetText("\tme@home.org\r\n");  // as copied from a mail: one line of it
    UiDriver::PressKey(Key::Paste);
    // The tab in front and the line break behind are dropped on pasting.
    EXPECT_EQ(field.GetText(), "me@home.org");
    UiDriver::PressKey(Key::Left);
    UiDriver::PressKey(Key::SelectAll);
    EXPECT_EQ(field.SelectedText(), "me@home.org");
}

TEST_F(TextEntryTest, APasswordNeverReachesTheClipboard) {
    auto& field = Field("Password", 0);
    field.contentType = host::ContentType::Password;
    UiDriver::Type("Canvas/Password", "secret");
    // A known text goes in first, so that a copy or a cut that wrote anything would show.
    host::Clipboard::Current().SetText("before");
    UiDriver::PressKey(Key::SelectAll);
    UiDriver::PressKey(Key::Copy);
    UiDriver::PressKey(Key::Cut);
    EXPECT_EQ(host::Clipboard::Current().GetText(), "before");
    // Cut must leave the field alone too, or the password would be lost without having been
    // copied.
    EXPECT_EQ(field.GetText(), "secret");
    EXPECT_EQ(field.textComponent->text, "******");
}

TEST_F(TextEntryTest, ClickPlacesTheCaretDragSelectsDoubleClickTakesAWord) {
    auto& field = Field("Email", 0);
    UiDriver::Type("Canvas/Email", "parent@home.org");
    Click(PointAfter(field, 3));
    EXPECT_EQ(field.CaretPosition(), 3u);
    host.RunFrames(60);  // the next press is not a double click
    InputRouter::PointerDown(0, PointAfter(field, 2));
    InputRouter::PointerMove(0, PointAfter(field, 11));
    InputRouter::PointerUp(0, PointAfter(field, 11));
    // Bytes 2 up to 11 of the address: from the "r" to just before the dot.
    EXPECT_EQ(field.SelectedText(), "rent@home");
    host.RunFrames(60);
    // Byte 9 lies between "o" and "m". The word taken ends at the "@" and at the dot.
    Click(PointAfter(field, 9));
    Click(PointAfter(field, 9));
    EXPECT_EQ(field.SelectedText(), "home");
}

TEST_F(TextEntryTest, AFirstClickPlacesTheCaretWhereItLands) {
    auto& field = Field("Email", 0);
    // Sets the text without typing, so the click below is what first gives the field the focus. It
    // must place the caret and not select everything, as arriving by Tab does.
    field.SetText("parent@home.org");
    Click(PointAfter(field, 6));
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(field.CaretPosition(), 6u);
    EXPECT_EQ(field.SelectedText(), "");
}

TEST_F(TextEntryTest, LongTextScrollsInsideTheFieldToKeepTheCaretInView) {
    auto& field = Field("Email", 0, 200);
    UiDriver::Type("Canvas/Email", "a.very.long.address.for.a.family@example.org");
    // The label's parent is the area in which the text shows; the label itself moves as the field
    // scrolls.
    const host::Rect area = host::UiSystem::ScreenRect(*field.textComponent->Object().Parent());
    EXPECT_GT(field.ScrollOffset(), 0);
    const float caretX = PointAfter(field, field.GetText().size()).x;
    EXPECT_GE(caretX, area.x);
    EXPECT_LE(caretX, area.x + area.width);
    UiDriver::PressKey(Key::Home);
    EXPECT_EQ(field.ScrollOffset(), 0);
    // With nothing scrolled away, the text begins exactly at the area's left edge.
    EXPECT_EQ(PointAfter(field, 0).x, area.x);
}

TEST_F(TextEntryTest, TabGoesToTheNextFieldAndEnterSubmits) {
    auto& email = Field("Email", 100);
    auto& password = Field("Password", 0);
    password.contentType = host::ContentType::Password;
    std::vector<std::string> submitted;
    password.onSubmit.Subscribe([&](const std::string& text) { submitted.push_back(text); });
    UiDriver::Type("Canvas/Email", "me@home.org");
    UiDriver::PressKey(Key::Tab);
    EXPECT_FALSE(email.IsFocused());
    ASSERT_TRUE(password.IsFocused());
    InputRouter::TextInput("pw1");
    UiDriver::PressKey(Key::Tab, kShift);
    EXPECT_TRUE(email.IsFocused());
    EXPECT_EQ(email.SelectedText(), "me@home.org");  // reached by the keys: all of it, to type over
    UiDriver::PressKey(Key::Tab);
    // Tab has selected all of "pw1", and typing now would replace it. End drops the selection and
    // puts the caret behind the text, so the "2" makes "pw12".
    UiDriver::PressKey(Key::End);
    InputRouter::TextInput("2");
    UiDriver::PressKey(Key::Return);
    EXPECT_EQ(submitted, (std::vector<std::string>{"pw12"}));
    // Still there to type over, and Tab goes on from it rather than from the first control.
    EXPECT_TRUE(password.IsFocused());
    // Goes back to the email field, which shows that submitting kept the place in the Tab order.
    UiDriver::PressKey(Key::Tab, kShift);
    EXPECT_TRUE(email.IsFocused());
}

}  // namespace
