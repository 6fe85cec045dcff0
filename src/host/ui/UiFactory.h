#pragma once

#include <string>
#include <vector>

#include "host/ui/Color.h"

namespace host {

class Button;
class Canvas;
class Dropdown;
class HostObject;
class Image;
class InputField;
class Text;
class Toggle;

// Builds the usual widget shapes (a button is a tinted frame with a centred label child named
// "Label", a field has "Text" and "Placeholder" children) so screens stay short. Every widget is
// anchored at the centre of its parent with size 100 × 100 until the caller places it.
class UiFactory {
  public:
    // A canvas that takes input (it carries an enabled GraphicRaycaster).
    static Canvas& CreateCanvas(const std::string& name, HostObject* parent = nullptr);
    static Image& CreateImage(HostObject& parent, const std::string& name, Color color = Color::White());
    static Text& CreateText(HostObject& parent, const std::string& name, const std::string& text, float fontSize = 32);
    static Button& CreateButton(HostObject& parent, const std::string& name, const std::string& label,
                                Color color = Color::White());
    static Toggle& CreateToggle(HostObject& parent, const std::string& name, const std::string& label);
    static InputField& CreateInputField(HostObject& parent, const std::string& name, const std::string& placeholder);
    static Dropdown& CreateDropdown(HostObject& parent, const std::string& name, std::vector<std::string> options);
    static HostObject& CreateEmpty(HostObject& parent, const std::string& name);  // a rectangle without graphics
};

}  // namespace host
