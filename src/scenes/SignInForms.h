#pragma once

#include <string>
#include <vector>

#include "accounts/CheckInput.h"
#include "host/ui/Color.h"
#include "host/ui/Geometry.h"

namespace host {
class Button;
class Dropdown;
class HostObject;
class Image;
class InputField;
class Selectable;
class Text;
}  // namespace host

// The plain shapes of the adults' forms on the first scene, for both of its layouts: white cards,
// labelled fields with their "looks right" marks, buttons, links and message lines, the logo and
// the new-child form. Children of a card are placed by `top`, their distance below its top edge.
class SignInForms {
  public:
    static constexpr const char* Folder = "Splash";
    static constexpr float CardWidth = 900;
    static inline const host::Color Valid = host::Color::FromBytes(46, 125, 50);

    struct Logo {
        host::Image* logo = nullptr;
        host::Image* background = nullptr;
    };
    struct Field {
        host::HostObject* row = nullptr;
        host::InputField* field = nullptr;
        host::Selectable* mark = nullptr;  // usable while the field's text is valid
        CheckInput* check = nullptr;
    };
    struct ChildForm {
        host::Image* card = nullptr;
        host::InputField* name = nullptr;
        host::Dropdown* age = nullptr;
        host::Button* submit = nullptr;
        host::Text* message = nullptr;
    };

    // The choices of the age list; entry 0 asks for a choice.
    static std::vector<std::string> Ages();

    // The logo on a backdrop that covers the whole screen (neither takes presses).
    static Logo AddLogo(host::HostObject& parent);
    // A white card of `height` units, its middle `offset` units from the parent's middle.
    static host::Image& AddCard(host::HostObject& parent, const std::string& name, float height,
                                host::Vec2 offset = {0, 0});
    static host::Text& AddText(host::HostObject& card, const std::string& name, const std::string& text, float size,
                               float top, float height);
    // A label, the field below it and its mark beside it; the mark follows the field as it changes.
    static Field AddField(host::HostObject& card, const std::string& name, const std::string& label,
                          const std::string& placeholder, FieldType type, float top);
    // The password once more: its mark shows valid only while it equals `password`.
    static Field AddRepeatedPassword(host::HostObject& card, host::InputField& password, float top);
    // The "show the password" switch under a password field.
    static void AddShowPassword(host::HostObject& card, host::InputField& field, float top);
    static host::Button& AddButton(host::HostObject& card, const std::string& name, const std::string& text,
                                   host::Color color, float top, float x = 0, float width = 420);
    // An underlined text button.
    static host::Button& AddLink(host::HostObject& card, const std::string& name, const std::string& text, float top);
    // A line for messages to the parent, hidden until one is shown; `y` above the parent's bottom.
    static host::Text& AddMessageLine(host::HostObject& parent, const std::string& name, host::Color color, float y);
    // The line saying what the flow waits for or has done, along the screen's top edge above the
    // cards, hidden while it has nothing to say.
    static host::Text& AddStatusLine(host::HostObject& parent);
    // The child's name and age with the button that adds the child, usable once both are valid.
    static ChildForm AddChildForm(host::HostObject& parent, const std::string& name);
    // Enter in a field goes on to the next of `fields` shown, and in the last one shown works
    // `submit` when it is usable.
    static void SubmitOnEnter(const std::vector<host::InputField*>& fields, host::Button& submit);
    // A plain button in the screen's upper right corner.
    static host::Button& AddCornerButton(host::HostObject& parent, const std::string& name, const std::string& text);
};
