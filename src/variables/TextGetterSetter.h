#pragma once

#include <string>
#include <vector>

#include "host/core/Behaviour.h"

class StringObject;

// Moves text between shared strings and on-screen labels or input fields.
class TextGetterSetter : public host::Behaviour {
  public:
    struct TextBox {
        StringObject* stringObject = nullptr;
        host::Behaviour* target = nullptr;  // a host::Text or host::InputField
        std::string prefix;
        std::string suffix;
    };

    bool ignoreEmptyStrings = true;
    std::vector<TextBox> textBox;

    void SetTextFromObjects();
    void SetObjectsFromText();

  private:
    static bool CheckBinding(const TextBox& box);
};
