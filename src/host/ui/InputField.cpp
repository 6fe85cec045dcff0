#include "host/ui/InputField.h"

#include "host/core/HostObject.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Renderer.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t PrevBoundary(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

size_t NextBoundary(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

}  // namespace

void InputField::OnEnable() {
    Selectable::OnEnable();
    ForceLabelUpdate();
}

void InputField::SetText(const std::string& value) {
    if (value == text) return;
    SetTextWithoutNotify(value);
    onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = value;
    if (characterLimit > 0) {
        size_t end = 0;
        for (int n = 0; n < characterLimit && end < text.size(); ++n) end = NextBoundary(text, end);
        text.resize(end);
    }
    caret = std::min(caret, text.size());
    ForceLabelUpdate();
}

void InputField::ActivateInputField() {
    InputRouter::SetSelected(this);
}

void InputField::DeactivateInputField() {
    if (InputRouter::Selected() == this) InputRouter::SetSelected(nullptr);
}

std::string InputField::ShownText() const {
    if (contentType != ContentType::Password) return text;
    return std::string(CharacterCount(text), '*');
}

void InputField::ForceLabelUpdate() {
    if (textComponent) {
        textComponent->richText = false;  // typed '<' is text, not markup
        textComponent->text = ShownText();
    }
    if (placeholder) placeholder->SetActive(text.empty());
}

void InputField::OnSelect() {
    if (!IsInteractable()) return;
    focused = true;
    caret = text.size();
}

void InputField::OnDeselect() {
    if (!focused) return;
    focused = false;
    onEndEdit.Invoke(text);
}

void InputField::OnKey(Key key) {
    if (!focused) return;
    switch (key) {
        case Key::Backspace:
            if (caret > 0) {
                size_t from = PrevBoundary(text, caret);
                Edit(text.substr(0, from) + text.substr(caret), from);
            }
            break;
        case Key::Delete:
            if (caret < text.size()) Edit(text.substr(0, caret) + text.substr(NextBoundary(text, caret)), caret);
            break;
        case Key::Left:
            caret = PrevBoundary(text, caret);
            break;
        case Key::Right:
            caret = NextBoundary(text, caret);
            break;
        case Key::Home:
            caret = 0;
            break;
        case Key::End:
            caret = text.size();
            break;
        case Key::Return:
            DeactivateInputField();
            break;
        default:
            break;
    }
}

void InputField::OnTextInput(std::string_view typed) {
    if (!focused || typed.empty()) return;
    std::string piece(typed);
    if (characterLimit > 0) {
        const size_t room =
            CharacterCount(text) < static_cast<size_t>(characterLimit) ? characterLimit - CharacterCount(text) : 0;
        size_t end = 0;
        for (size_t n = 0; n < room && end < piece.size(); ++n) end = NextBoundary(piece, end);
        piece.resize(end);
        if (piece.empty()) return;
    }
    Edit(text.substr(0, caret) + piece + text.substr(caret), caret + piece.size());
}

void InputField::Edit(std::string value, size_t newCaret) {
    text = std::move(value);
    caret = newCaret;
    ForceLabelUpdate();
    onValueChanged.Invoke(text);
}

size_t InputField::CharacterCount(const std::string& s) const {
    size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

void InputField::DrawOverlay(const DrawContext& context) {
    if (!focused || !textComponent || !textComponent->Object().IsActive()) return;
    const Rect label = UiSystem::ScreenRect(textComponent->Object());
    // The caret sits before the shown character that corresponds to the caret's character.
    size_t shownIndex = caret;
    if (contentType == ContentType::Password) shownIndex = CharacterCount(text.substr(0, caret));
    const float x =
        label.x + textComponent->CaretOffset(context.renderer.Metrics(), shownIndex, context.scale, label.width);
    const float height = textComponent->fontSize * context.scale * 1.2f;
    const float y = label.y + (label.height - height) * ((static_cast<int>(textComponent->alignment) / 3) / 2.0f);
    context.renderer.FillRect({x, y, std::max(1.0f, 2 * context.scale), height},
                              textComponent->color.WithAlpha(context.alpha));
}

}  // namespace host
