#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/Geometry.h"
#include "host/ui/Key.h"

namespace host {

class HostObject;

// What a driver action found: empty `reason` when it worked.
struct DriverResult {
    std::string reason;
    explicit operator bool() const { return reason.empty(); }
};

// Drives the widgets as a child or parent would, through the input router: a click lands at the
// centre of the widget found by path ("Canvas/Panel/Play"), and an action on a widget that is
// hidden, covered or unusable fails with the reason instead of pressing anything. The scripted
// runs of the app and the tests use the same calls.
class UiDriver {
  public:
    static constexpr int Pointer = 0;  // the driver presses as the mouse does

    static DriverResult Click(std::string_view path);
    static DriverResult Click(const HostObject& object);
    // A press held until Release (a hold button).
    static DriverResult Press(std::string_view path);
    static DriverResult Release(std::string_view path);
    // Clicks the field to focus it, puts the caret at the end and types the text.
    static DriverResult Type(std::string_view path, std::string_view text);
    // Turns the mouse wheel over the widget (> 0: away from the user).
    static DriverResult Wheel(std::string_view path, float notches);
    static void PressKey(Key key, KeyModifiers modifiers = {});
    // "escape" or "back", "tab", "enter" or "return", "space", "up", "down", "left", "right",
    // "home", "end", "pageup", "pagedown", "backspace", "delete".
    static std::optional<Key> KeyNamed(std::string_view name);
    // Fails unless the widget's text (a label's without markup, a field's, or its first label's)
    // is `expected`.
    static DriverResult Expect(std::string_view path, std::string_view expected);
    static std::optional<std::string> TextOf(const HostObject& object);
    // Active, on a shown canvas, on screen, not faded out and not behind another canvas's cover
    // (a fade more than half way through).
    static bool IsVisible(std::string_view path);
    // One line per widget on the screen shown: its path, its kind and its text.
    static std::vector<std::string> WidgetLines();

  private:
    static DriverResult Reach(std::string_view path, HostObject*& object);
};

}  // namespace host
