/*
 * Nothing is remembered per field: a change in one field runs the whole check again and passes the
 * single result on to the targets. Only the choice list's verdict is kept, in validDropdown,
 * because field changes need it without reading the list.
 */
#include "accounts/CheckInput.h"

#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/util/Regex.h"

void CheckInput::ValidateInput() {
    for (const auto& input : validatedInputs) {
        // A missing field counts as invalid, and the first failure ends the pass. With repeatOf
        // set, "abc" against "abd" matches the password pattern and still disables the targets.
        if (!input.inputField || !IsValid(input.inputField->GetText(), input.fieldType) ||
            (repeatOf && input.inputField->GetText() != repeatOf->GetText())) {
            SetTargetInteractability(false);
            return;
        }
    }
    SetTargetInteractability(!validateDropdown || validDropdown);
}

void CheckInput::DropdownSelectionChanged() {
    if (!validateDropdown || !dropdown) return;
    // Must be stored before ValidateInput runs, which reads it for its final verdict.
    validDropdown = dropdown->Value() != 0;
    DropdownColourChanged();
    ValidateInput();
}

void CheckInput::DropdownColourChanged() {
    if (!dropdown || !dropdown->captionText) return;
    dropdown->captionText->color = dropdown->Value() != 0 ? dropdownValidColour : dropdownInvalidColour;
}

void CheckInput::SetTargetInteractability(bool interactable) {
    for (auto& target : interactionTargets) {
        if (!target.target) continue;
        target.target->SetInteractable(interactable);
        if (target.changeTextColour && target.targetText) {
            // The state is read back from the control, so the text colour follows what the control
            // reports, not what was asked of it.
            target.targetText->color =
                target.target->interactable() ? target.textInteractableColour : target.textDisabledColour;
        }
    }
}

bool CheckInput::IsValid(const std::string& text, FieldType type) const {
    // The patterns are fields a scene may change, so each check compiles its own.
    switch (type) {
        case FieldType::Alphanumeric:
            return host::Regex(alphaNumPattern).IsMatch(text);
        case FieldType::Email:
            return host::Regex(emailPattern, true).IsMatch(text);
        case FieldType::Password:
            return host::Regex(passwordPattern, true).IsMatch(text);
    }
    return false;
}
