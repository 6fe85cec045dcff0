/*
 * Copies text both ways between the bound pairs, one pair at a time in list order. Both directions
 * first run CheckBinding(), and a pair that fails it, or holds an empty text while those are
 * ignored, is skipped without stopping the rest.
 */
#include "variables/TextGetterSetter.h"

#include <typeinfo>

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/TypeName.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "variables/StringObject.h"

namespace {}  // namespace

bool TextGetterSetter::CheckBinding(const TextBox& box) {
    if (!box.target) {
        host::Log::Warning("Target field is null.");
        return false;
    }
    if (!box.stringObject) {
        host::Log::Warning("StringObject is null.");
        return false;
    }
    return true;
}

void TextGetterSetter::SetTextFromObjects() {
    for (const auto& box : textBox) {
        if (!CheckBinding(box)) continue;
        const std::string& value = box.stringObject->Value();
        // The bare value is tested, before the prefix and suffix are added: an empty value with
        // the prefix "Hi " still counts as empty and leaves the target unchanged.
        if (ignoreEmptyStrings && value.empty()) {
            host::Log::Warning(box.stringObject->Name() + " value is empty string; skipping");
            continue;
        }
        const std::string shown = box.prefix + value + box.suffix;
        if (auto* label = dynamic_cast<host::Text*>(box.target)) {
            label->text = shown;
        } else if (auto* field = dynamic_cast<host::InputField*>(box.target)) {
            field->SetText(shown);
            field->ForceLabelUpdate();
        } else {
            host::Log::Error(host::TypeName(typeid(*box.target)) +
                             " is not a supported target; choose a text label or a text input field as target.");
        }
    }
}

void TextGetterSetter::SetObjectsFromText() {
    for (const auto& box : textBox) {
        if (!CheckBinding(box)) continue;
        const std::string* text = nullptr;
        if (auto* label = dynamic_cast<host::Text*>(box.target)) text = &label->text;
        if (auto* field = dynamic_cast<host::InputField*>(box.target)) text = &field->GetText();
        // A target that is neither a label nor an input field leaves the pointer null and is
        // passed over without a log line.
        if (!text) continue;
        if (!ignoreEmptyStrings || !text->empty()) {
            // The text is stored just as the target holds it; prefix and suffix play no part here.
            box.stringObject->SetValue(*text);
        } else {
            host::Log::Warning(box.target->Object().Name() + " value is empty string; skipping");
        }
    }
}
