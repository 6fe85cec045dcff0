#pragma once

#include <string>

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class HostObject;
class Text;

enum class ContentType { Standard, Password };

// A one-line text entry. A click focuses it and places the caret where it lands (Tab into it
// selects all of it); a drag or Shift with the arrows, Home and End selects, a double click selects
// a word; typed or pasted text replaces the selection. The input method's unfinished text shows
// underlined at the caret until it is committed. The text scrolls sideways inside its label's
// parent (which masks it) to keep the caret in view. Enter raises onSubmit; the field keeps the
// focus unless a handler moves it, so Tab goes on from where the parent was and a refused entry is
// typed over in place. A password field shows one '*' per character and never puts its text on the
// clipboard.
class InputField : public Selectable {
  public:
    static constexpr double DoubleClickSeconds = 0.5;

    Text* textComponent = nullptr;
    HostObject* placeholder = nullptr;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    Color selectionColor{0.66f, 0.8f, 1, 0.6f};
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& GetText() const { return text; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool IsFocused() const { return focused; }
    size_t CaretPosition() const { return caret; }
    // The selection as byte offsets into the text: from <= to; equal when nothing is selected.
    std::pair<size_t, size_t> Selection() const;
    std::string SelectedText() const;
    void Select(size_t anchor, size_t caret);
    const std::string& Composition() const { return composition; }
    // How far the text is scrolled to the left inside the field, in canvas units.
    float ScrollOffset() const { return scroll; }
    void ActivateInputField();
    void DeactivateInputField();
    // Shows the current text (masked or not) in the label at once.
    void ForceLabelUpdate();
    std::string ShownText() const;
    // The byte offset in the text nearest to a screen point on the field.
    size_t IndexAt(Vec2 screenPoint) const;

    void OnPointerDown(Vec2 screenPoint) override;
    void OnPointerMove(Vec2 screenPoint, bool over) override;
    void OnSelect() override;
    void OnDeselect() override;
    bool OnKey(Key key, KeyModifiers modifiers) override;
    void OnTextInput(std::string_view typed) override;
    void OnTextEditing(std::string_view composing, int cursor) override;
    void DrawOverlay(const DrawContext& context) override;
    bool WantsText() const override { return focused; }
    bool WantsDrag() const override { return dragSelects; }

  protected:
    void OnEnable() override;
    void OnFrame() override;

  private:
    bool MoveKey(Key key, KeyModifiers modifiers);
    bool EditKey(Key key);
    void Insert(std::string_view piece);
    void Edit(std::string value, size_t newCaret);
    void MoveCaret(size_t to, bool extend);
    void SelectWordAt(size_t index);
    std::string Masked(const std::string& s) const;
    std::string LabelText() const;
    float ShownX(size_t byteIndex, float scale) const;  // pixels from the label's left edge
    void UpdateScroll();

    std::string text;
    size_t caret = 0;
    size_t anchor = 0;  // the other end of the selection
    std::string composition;
    int compositionCursor = 0;
    bool focused = false;
    bool dragSelects = false;
    size_t pendingClick = std::string::npos;  // where a press that focuses the field landed
    double lastClickTime = -1;
    Vec2 lastClickPoint;
    double lastChange = 0;  // real time; the caret shows steadily for a moment after a change
    float scroll = 0;
};

}  // namespace host
