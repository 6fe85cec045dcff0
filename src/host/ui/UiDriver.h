#pragma once

#include <string>
#include <string_view>

#include "host/ui/Key.h"

namespace host {

class HostObject;

// Drives the widgets as a child or parent would, through the input router: a click lands at the
// centre of the widget found by path, so a hidden, covered or unusable control does not react.
class UiDriver {
  public:
    // False (and a warning) when no active object has that path.
    static bool Click(std::string_view path);
    static bool Click(const HostObject& object);
    // Clicks the field to focus it, then types the text.
    static bool Type(std::string_view path, std::string_view text);
    static void PressKey(Key key);
};

}  // namespace host
