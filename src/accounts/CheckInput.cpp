/*
 * Decides whether a form's controls can be used, from the text of its fields and optionally a
 * choice list. A change in a field leads to ValidateInput, which refreshes the shown reason, tests
 * the fields and passes one verdict to all targets. A change in the list first updates
 * validDropdown and then takes the same path, so that flag carries the list's state between
 * checks.
 */
#include "accounts/CheckInput.h"

#include <algorithm>

#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/ui/Utf8.h"
#include "host/util/Regex.h"

void CheckInput::ValidateInput() {
    ShowReason();
    for (const auto& input : validatedInputs) {
        // A missing field counts as invalid. When repeatOf is set, every field in the list must
        // equal it, not just the password.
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
    // Stored before ValidateInput runs, which reads this flag and not the list itself.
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
            // The colour follows the state the control reports after the call, not the argument.
            target.targetText->color =
                target.target->interactable() ? target.textInteractableColour : target.textDisabledColour;
        }
    }
}

bool CheckInput::IsValid(const std::string& text, FieldType type) const {
    // The patterns are fields a scene may change, so each check compiles its own.
    switch (type) {
        case FieldType::Alphanumeric:
            // size() counts bytes, which equals characters here as long as the pattern admits only
            // ASCII.
            return host::Regex(alphaNumPattern).IsMatch(text) && text.size() <= MaxNameLength;
        case FieldType::Email:
            return host::Regex(emailPattern, true).IsMatch(text);
        case FieldType::Password:
            return host::Regex(passwordPattern, true).IsMatch(text);
    }
    return false;
}

std::string CheckInput::NameProblem(const std::string& name) const {
    if (name.empty() || IsValid(name, FieldType::Alphanumeric)) return "";
    // The first character the pattern refuses, named, so "Zoë" says it is the "ë".
    for (size_t i = 0; i < name.size(); i = host::Utf8::Next(name, i)) {
        // Tests one whole UTF-8 character at a time: in "Zoë" the "Z" and "o" pass alone, and the
        // two bytes of "ë" are cut out together and named.
        const std::string character = name.substr(i, host::Utf8::Next(name, i) - i);
        if (host::Regex(alphaNumPattern).IsMatch(character)) continue;
        const std::string what = character == " " ? "A space" : "\"" + character + "\"";
        return what + " cannot be in a name, only letters a to z and digits.";
    }
    // Each character passed by itself, so under the default pattern only the length is left to
    // blame, as with 25 letters.
    return "A name can have at most " + std::to_string(MaxNameLength) + " letters and digits.";
}

void CheckInput::ShowReason() {
    if (!reasonText) return;
    const auto name = std::find_if(validatedInputs.begin(), validatedInputs.end(), [](const ValidatedInput& input) {
        return input.inputField && input.fieldType == FieldType::Alphanumeric;
    });
    // Only the first name field in the list is explained.
    reasonText->text = name == validatedInputs.end() ? "" : NameProblem(name->inputField->GetText());
}
