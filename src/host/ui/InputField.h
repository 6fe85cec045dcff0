#pragma once

#include <string>

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class HostObject;
class Text;

enum class ContentType { Standard, Password };

// A one-line text entry. Selecting it focuses it; typed text is inserted at the caret and the
// editing keys move or delete around it. A password field shows one '*' per character.
class InputField : public Selectable {
  public:
    Text* textComponent = nullptr;
    HostObject* placeholder = nullptr;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& GetText() const { return text; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool IsFocused() const { return focused; }
    size_t CaretPosition() const { return caret; }
    void ActivateInputField();
    void DeactivateInputField();
    // Shows the current text (masked or not) in the label at once.
    void ForceLabelUpdate();
    std::string ShownText() const;

    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(Key key) override;
    void OnTextInput(std::string_view typed) override;
    void DrawOverlay(const DrawContext& context) override;
    bool WantsText() const override { return focused; }

  protected:
    void OnEnable() override;

  private:
    void Edit(std::string value, size_t newCaret);
    size_t CharacterCount(const std::string& s) const;

    std::string text;
    size_t caret = 0;
    bool focused = false;
};

}  // namespace host
