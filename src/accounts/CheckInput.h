#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/ui/Color.h"

namespace host {
class Dropdown;
class InputField;
class Selectable;
class Text;
}  // namespace host

enum class FieldType : int32_t { Alphanumeric = 0, Email = 1, Password = 2 };

struct ValidatedInput {
    host::InputField* inputField = nullptr;
    FieldType fieldType = FieldType::Alphanumeric;
};

struct InteractionTarget {
    host::Selectable* target = nullptr;
    bool changeTextColour = false;
    host::Text* targetText = nullptr;
    host::Color textInteractableColour = host::Color::Black();
    host::Color textDisabledColour{0.5f, 0.5f, 0.5f, 1};
};

// Checks a group of a form's fields (and optionally a choice list) as the parent types, and makes
// the form's controls usable only while every one holds a valid value. A child's name is letters
// a-z and digits, at most MaxNameLength of them; why a name is refused is said in `reasonText`.
class CheckInput : public host::Behaviour {
  public:
    // Long enough for any first name; longer ones would not fit the child's row on the title.
    static constexpr size_t MaxNameLength = 24;

    std::vector<ValidatedInput> validatedInputs;
    std::vector<InteractionTarget> interactionTargets;
    // Set for a repeated password: the fields are valid only while they also equal this field.
    host::InputField* repeatOf = nullptr;
    bool validateDropdown = false;
    host::Dropdown* dropdown = nullptr;  // entry 0 is the placeholder
    bool validDropdown = false;
    host::Color dropdownInvalidColour{0.5f, 0.5f, 0.5f, 1};
    host::Color dropdownValidColour = host::Color::Black();
    std::string alphaNumPattern = "^[a-zA-Z0-9]+$";
    // A local part may not start or end with a full stop or hold two in a row; the domain ends in a
    // label of at least two letters. "+-\/" is a range that also admits the comma and the hyphen.
    std::string emailPattern =
        R"(^(?!\.)(?:[a-z0-9!#$%&'*+-\/=?^_`{|}~]\.?(?!\.))*(?<!\.)@(?:(?:[a-z0-9][a-z0-9-]*)\.)+[a-z]{2,}$)";
    std::string passwordPattern = R"(\S+)";
    // Shows, as the parent types, why the first name field's text is refused; empty while it is
    // valid or empty. Optional.
    host::Text* reasonText = nullptr;

    // Bound to the fields' change notifications.
    void ValidateInput();
    // Bound to the choice list's change notification.
    void DropdownSelectionChanged();
    void DropdownColourChanged();
    void SetTargetInteractability(bool interactable);

    // Whether `text` matches the pattern of `type` (and for a name, is short enough).
    bool IsValid(const std::string& text, FieldType type) const;
    // Why `name` cannot be a child's name, in words for the parent; "" when it can (or is empty).
    std::string NameProblem(const std::string& name) const;

  private:
    void ShowReason();
};
