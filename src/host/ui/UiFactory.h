#pragma once

#include <string>
#include <vector>

#include "host/ui/Color.h"

namespace host {

class Button;
class Canvas;
class Dropdown;
class HoldButton;
class HostObject;
class Image;
class InputField;
class ScrollRect;
class Text;
class Toggle;

// Builds the usual widget shapes (a button is a tinted frame with a centred label child named
// "Label", a field has "TextArea/Text" and "TextArea/Placeholder", a scroll view "Viewport/Content"
// and "Scrollbar/Handle") so screens stay short. Every widget is anchored at the centre of its
// parent with size 100 × 100 until the caller places it; every control is a touch target.
class UiFactory {
  public:
    // A canvas that takes input (it carries an enabled GraphicRaycaster).
    static Canvas& CreateCanvas(const std::string& name, HostObject* parent = nullptr);
    static Image& CreateImage(HostObject& parent, const std::string& name, Color color = Color::White());
    static Text& CreateText(HostObject& parent, const std::string& name, const std::string& text, float fontSize = 32);
    static Button& CreateButton(HostObject& parent, const std::string& name, const std::string& label,
                                Color color = Color::White());
    static HoldButton& CreateHoldButton(HostObject& parent, const std::string& name, const std::string& label,
                                        Color color = Color::White());
    static Toggle& CreateToggle(HostObject& parent, const std::string& name, const std::string& label);
    static InputField& CreateInputField(HostObject& parent, const std::string& name, const std::string& placeholder);
    static Dropdown& CreateDropdown(HostObject& parent, const std::string& name, std::vector<std::string> options);
    // A column of rows that scrolls: add rows to `content` (a LayoutGroup that grows with them).
    static ScrollRect& CreateScrollView(HostObject& parent, const std::string& name, Color color = Color::White());
    static HostObject& CreateEmpty(HostObject& parent, const std::string& name);  // a rectangle without graphics
    // The "Label" text of a button made here.
    static Text& ButtonLabel(const Button& button);
};

}  // namespace host
