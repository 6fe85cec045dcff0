/*
 * Runs a one-line text field: it keeps the text, caret, selection and any input-method
 * composition, and shows them through a separate label. Keys, typed text and pastes that change
 * the text end in Edit, which stores the result, refreshes the label, scrolls and then notifies.
 * Presses become byte offsets by measuring the label's text, and a press on an unfocused field
 * leaves its offset for OnSelect. Caret and anchor are byte offsets into the real text, while the
 * label may show it masked and with the composition spliced in; ShownX bridges the two.
 */
#include "host/ui/InputField.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/ui/Clipboard.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Renderer.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"
#include "host/ui/Utf8.h"

namespace host {

namespace {

constexpr double kBlinkPeriod = 1.0;
constexpr double kBlinkShown = 0.6;  // of the period

// Typed and pasted text is one line of printable characters.
std::string Printable(std::string_view piece) {
    std::string kept;
    for (char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 characters stay whole. Control characters vanish
        // without a space in their place: a pasted "a", line break, "b" becomes "ab".
        if (byte >= 0x20 && byte != 0x7F) kept += c;
    }
    return kept;
}

// Letters, digits and everything outside ASCII make words; spaces and punctuation part them.
bool IsWordByte(char c) {
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || c == '_';
}

bool InsideScrollView(const HostObject& object) {
    for (const HostObject* o = object.Parent(); o; o = o->Parent()) {
        if (o->GetComponent<ScrollRect>()) return true;
    }
    return false;
}

double Now() {
    return GameClock::RealTimeSinceStartup();
}

}  // namespace

void InputField::OnEnable() {
    Selectable::OnEnable();
    ForceLabelUpdate();
}

void InputField::OnFrame() {
    if (focused) UpdateScroll();  // the window may have changed size
}

void InputField::SetText(const std::string& value) {
    if (value == text) return;
    SetTextWithoutNotify(value);
    // Listeners get the stored text, already cut to the character limit, which may be shorter than
    // the value passed in.
    onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = value;
    // The limit counts characters while resize takes bytes, so the offset is looked up to avoid
    // cutting a character in half.
    if (characterLimit > 0) text.resize(Utf8::OffsetOf(text, static_cast<size_t>(characterLimit)));
    caret = anchor = std::min(caret, text.size());
    ForceLabelUpdate();
    UpdateScroll();
}

// The anchor stays where a selection began and the caret is its moving end, so either may come
// first; callers get them in order. Equal ends mean that nothing is selected.
std::pair<size_t, size_t> InputField::Selection() const {
    return {std::min(caret, anchor), std::max(caret, anchor)};
}

std::string InputField::SelectedText() const {
    const auto [from, to] = Selection();
    return text.substr(from, to - from);
}

void InputField::Select(size_t from, size_t to) {
    anchor = std::min(from, text.size());
    caret = std::min(to, text.size());
    lastChange = Now();
    UpdateScroll();
}

void InputField::ActivateInputField() {
    InputRouter::SetSelected(this);
}

void InputField::DeactivateInputField() {
    if (InputRouter::Selected() == this) InputRouter::SetSelected(nullptr);
}

std::string InputField::Masked(const std::string& s) const {
    // One star stands for each character, not each byte, so offsets into the real text do not fit
    // the masked string. Code that needs a position must mask the text before it and measure that.
    return contentType == ContentType::Password ? std::string(Utf8::Count(s), '*') : s;
}

std::string InputField::ShownText() const {
    return Masked(text);
}

std::string InputField::LabelText() const {
    // The composition is shown at the caret but is not part of the text until it arrives through
    // OnTextInput.
    return Masked(text.substr(0, caret)) + Masked(composition) + Masked(text.substr(caret));
}

void InputField::ForceLabelUpdate() {
    if (textComponent) {
        textComponent->richText = false;  // typed '<' is text, not markup
        textComponent->text = LabelText();
    }
    if (placeholder) placeholder->SetActive(text.empty() && composition.empty());
}

float InputField::ShownX(size_t byteIndex, float scale) const {
    if (!textComponent) return 0;
    std::string before = Masked(text.substr(0, std::min(byteIndex, text.size())));
    // Text after the caret is pushed right by the composition, while the caret itself sits before
    // it. With "abcd", caret 2 and composition "xy", index 3 measures "abxyc" and index 2 measures
    // "ab".
    if (byteIndex > caret) before.insert(Masked(text.substr(0, caret)).size(), Masked(composition));
    return textComponent->Width(before, scale);
}

// Finds the character boundary nearest to the point by measuring the text up to each one. With
// boundaries at 0, 10 and 20 pixels, a point at 14 is 14, 4 and 6 away, so the middle one wins; on
// a tie the earlier one stays.
size_t InputField::IndexAt(Vec2 screenPoint) const {
    if (!textComponent) return text.size();
    const float scale = UiSystem::ScaleOf(Object());
    // UpdateScroll moves the label itself, so measuring from the label's left edge already
    // accounts for scrolling.
    const float x = screenPoint.x - UiSystem::ScreenRect(textComponent->Object()).x;
    size_t best = 0;
    float bestDistance = std::fabs(x);
    for (size_t i = Utf8::Next(text, 0); i <= text.size() && !text.empty(); i = Utf8::Next(text, i)) {
        const float distance = std::fabs(ShownX(i, scale) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        // Leaves after the end has been measured, whatever Next would return from there.
        if (i == text.size()) break;
    }
    return best;
}

void InputField::OnPointerDown(Vec2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    const double now = Now();
    const bool doubleClick =
        now - lastClickTime < DoubleClickSeconds &&
        std::hypot(screenPoint.x - lastClickPoint.x, screenPoint.y - lastClickPoint.y) <= InputRouter::DragThreshold();
    // Recorded for unfocused presses too, so if the first click focuses the field, a quick second
    // one nearby selects a word.
    lastClickTime = now;
    lastClickPoint = screenPoint;
    // Inside a scroll view the press that focuses the field may still scroll the view instead.
    dragSelects = focused || !InsideScrollView(Object());
    const size_t index = IndexAt(screenPoint);
    if (!focused) {
        // The caret is not moved yet: OnSelect takes this offset when the focus arrives, and
        // OnDeselect discards it.
        pendingClick = index;
    } else if (doubleClick) {
        SelectWordAt(index);
    } else {
        MoveCaret(index, false);
    }
}

void InputField::OnPointerMove(Vec2 screenPoint, bool over) {
    Selectable::OnPointerMove(screenPoint, over);
    // Extending keeps the anchor where the press put it, so the selection runs from there to the
    // pointer.
    if (focused && dragSelects && IsPointerDown()) MoveCaret(IndexAt(screenPoint), true);
}

void InputField::SelectWordAt(size_t index) {
    if (contentType == ContentType::Password) {
        Select(0, text.size());  // the words of a password are not shown
        return;
    }
    // Grows both ways from the index: in "ab cd", index 4 gives 3 to 5. Between two non-word bytes
    // nothing is selected and the caret just lands there. Since all bytes outside ASCII count as
    // word bytes, the ends never split a character.
    size_t from = index, to = index;
    while (from > 0 && IsWordByte(text[from - 1])) --from;
    while (to < text.size() && IsWordByte(text[to])) ++to;
    Select(from, to);
}

void InputField::OnSelect() {
    if (!IsInteractable()) return;
    focused = true;
    if (pendingClick != std::string::npos) {
        caret = anchor = std::min(pendingClick, text.size());
    } else {
        anchor = 0;  // reached by the keys: typing replaces what is there
        caret = text.size();
    }
    // Cleared once used, or a later focus by the keys would reuse an old click instead of
    // selecting everything.
    pendingClick = std::string::npos;
    lastChange = Now();
    ForceLabelUpdate();
    UpdateScroll();
}

void InputField::OnDeselect() {
    pendingClick = std::string::npos;
    // onEndEdit fires once per focus, since a field that is not focused stops here. The state is
    // settled before the event, so a listener finds the field already unfocused.
    if (!focused) return;
    focused = false;
    dragSelects = false;
    composition.clear();
    anchor = caret;
    ForceLabelUpdate();
    onEndEdit.Invoke(text);
}

void InputField::MoveCaret(size_t to, bool extend) {
    caret = std::min(to, text.size());
    if (!extend) anchor = caret;
    lastChange = Now();
    UpdateScroll();
}

bool InputField::MoveKey(Key key, KeyModifiers modifiers) {
    const auto [from, to] = Selection();
    // Without shift, Left and Right first drop a selection by going to its near end: with 2 to 5
    // selected, Left lands on 2 and Right on 5, wherever the caret was.
    const bool collapse = !modifiers.shift && from != to;
    switch (key) {
        case Key::Left:
            MoveCaret(collapse ? from : Utf8::Prev(text, caret), modifiers.shift);
            return true;
        case Key::Right:
            MoveCaret(collapse ? to : Utf8::Next(text, caret), modifiers.shift);
            return true;
        case Key::Home:
            MoveCaret(0, modifiers.shift);
            return true;
        case Key::End:
            MoveCaret(text.size(), modifiers.shift);
            return true;
        default:
            return false;
    }
}

bool InputField::EditKey(Key key) {
    const auto [from, to] = Selection();
    const bool password = contentType == ContentType::Password;
    switch (key) {
        case Key::Backspace:
            if (from != to) {
                // Inserting nothing replaces the selection with nothing, which is how Delete and
                // Cut remove it too.
                Insert("");
            } else if (caret > 0) {
                const size_t start = Utf8::Prev(text, caret);
                Edit(text.substr(0, start) + text.substr(caret), start);
            }
            return true;
        case Key::Delete:
            if (from != to) {
                Insert("");
            } else if (caret < text.size()) {
                Edit(text.substr(0, caret) + text.substr(Utf8::Next(text, caret)), caret);
            }
            return true;
        case Key::SelectAll:
            Select(0, text.size());
            return true;
        case Key::Copy:
        case Key::Cut:
            // A password never goes to the clipboard, where every other app could read it.
            if (password || from == to) return true;
            Clipboard::Current().SetText(SelectedText());
            if (key == Key::Cut) Insert("");
            return true;
        case Key::Paste:
            Insert(Clipboard::Current().GetText());
            return true;
        default:
            return false;
    }
}

bool InputField::OnKey(Key key, KeyModifiers modifiers) {
    if (!focused) return false;
    // Keys reported as handled here change nothing in the field, so the caret and text stay put
    // under the composition.
    if (!composition.empty()) return key != Key::Tab;  // the input method is using the keys
    if (MoveKey(key, modifiers) || EditKey(key)) return true;
    switch (key) {
        case Key::Return:
            onSubmit.Invoke(text);
            return true;
        case Key::Space:
        case Key::Other:
            return true;  // their characters arrive as text
        default:
            return DigitOf(key) >= 0;  // so do theirs
    }
}

void InputField::OnTextInput(std::string_view typed) {
    if (!focused) return;
    // The committed text replaces the composition, so it must be gone before Insert refreshes the
    // label, or both would show.
    composition.clear();
    Insert(typed);
}

void InputField::OnTextEditing(std::string_view composing, int cursor) {
    if (!focused) return;
    composition = Printable(composing);
    compositionCursor = std::clamp(cursor, 0, static_cast<int>(Utf8::Count(composition)));
    lastChange = Now();
    ForceLabelUpdate();
    UpdateScroll();
}

void InputField::Insert(std::string_view typed) {
    std::string piece = Printable(typed);
    const auto [from, to] = Selection();
    if (characterLimit > 0) {
        // The selected characters are about to go, so they do not use up the limit. With a limit
        // of 5 and 2 of 4 characters selected, 2 are kept and there is room for 3: pasting "wxyz"
        // inserts "wxy".
        const size_t kept = Utf8::Count(text) - Utf8::Count(text.substr(from, to - from));
        const size_t room = kept < static_cast<size_t>(characterLimit) ? characterLimit - kept : 0;
        piece.resize(Utf8::OffsetOf(piece, room));
    }
    if (piece.empty() && from == to) {
        ForceLabelUpdate();  // a composition may have ended without text
        return;
    }
    Edit(text.substr(0, from) + piece + text.substr(to), from + piece.size());
}

// The caller must pass a caret that lies within the new value, as it is not clamped here.
// Listeners are called last, when text, caret, label and scroll agree, so they may read or set the
// text.
void InputField::Edit(std::string value, size_t newCaret) {
    text = std::move(value);
    caret = anchor = newCaret;
    lastChange = Now();
    ForceLabelUpdate();
    UpdateScroll();
    onValueChanged.Invoke(text);
}

// Shifts the label by the least that brings the caret into its parent's rectangle. In an area 200
// pixels wide at scale 2, a caret at 250 at the end of the text is 4 wide, so the shift becomes 54
// pixels, stored as 27 canvas units.
void InputField::UpdateScroll() {
    if (!textComponent) return;
    auto* label = textComponent->Object().GetComponent<RectTransform>();
    const HostObject* areaObject = textComponent->Object().Parent();
    const auto* area = areaObject ? areaObject->GetComponent<RectTransform>() : nullptr;
    if (!label || !area) return;
    const float scale = UiSystem::ScaleOf(Object());
    const float width = area->CanvasRect().width * scale;
    const float caretX =
        ShownX(caret, scale) +
        textComponent->Width(Masked(composition.substr(0, Utf8::OffsetOf(composition, compositionCursor))), scale);
    const float total = textComponent->Width(LabelText(), scale);
    const float caretWidth = std::max(1.0f, 2 * scale);
    float shift = scroll * scale;
    if (caretX + caretWidth - shift > width) shift = caretX + caretWidth - width;
    if (caretX < shift) shift = caretX;
    // The upper bound pulls the text back when it gets shorter or the area wider, so no needless
    // gap stays at the right; text that fits is not shifted at all.
    shift = std::clamp(shift, 0.0f, std::max(0.0f, total + caretWidth - width));
    // Kept in canvas units so that the offset still fits when the scale changes.
    scroll = shift / scale;
    label->anchoredPosition.x = -scroll;
}

void InputField::DrawOverlay(const DrawContext& context) {
    if (!focused || !textComponent || !textComponent->Object().IsActive()) return;
    const Rect label = UiSystem::ScreenRect(textComponent->Object());
    if (const HostObject* area = textComponent->Object().Parent()) {
        const Rect shown = UiSystem::ScreenRect(*area);
        context.renderer.SetClip(context.clip ? context.clip->Intersect(shown) : shown);
    }
    const float scale = context.scale;
    const float height = textComponent->fontSize * scale * 1.2f;
    // The integer division turns the alignment into a row of 0, 1 or 2, and halving it gives the
    // share of spare height above. Alignment 4 in a label 60 high with text 24 high gives row 1,
    // so y lies 18 below the label's top.
    const float y = label.y + (label.height - height) * ((static_cast<int>(textComponent->alignment) / 3) / 2.0f);
    const auto [from, to] = Selection();
    if (from != to) {
        const float x0 = label.x + ShownX(from, scale), x1 = label.x + ShownX(to, scale);
        context.renderer.FillRect({x0, y, x1 - x0, height}, selectionColor.WithAlpha(selectionColor.a * context.alpha));
    }
    const Color ink = textComponent->color.WithAlpha(context.alpha);
    const float line = std::max(1.0f, 2 * scale);
    const float start = label.x + ShownX(caret, scale);
    if (!composition.empty()) {
        context.renderer.FillRect({start, y + height - line, textComponent->Width(Masked(composition), scale), line},
                                  ink);
    }
    // Time counts from the last change, so the caret shows for 0.6 seconds after each keystroke or
    // move, then hides for 0.4. While typing it stays solid.
    if (std::fmod(Now() - lastChange, kBlinkPeriod) >= kBlinkPeriod * kBlinkShown) return;
    const std::string typedPart = composition.substr(0, Utf8::OffsetOf(composition, compositionCursor));
    // During a composition the caret stands at the input method's cursor inside it, not at the
    // field's own caret offset.
    const float x = start + textComponent->Width(Masked(typedPart), scale);
    context.renderer.FillRect({x, y, line, height}, ink);
}

}  // namespace host
