#pragma once

#include <string>
#include <vector>

namespace host {
class HostObject;
}

// A plain stand-in for a scene still to come: it says what will be here and offers big round
// buttons on to the scenes the child's journey goes to next, so the journey never stops.
class PlaceholderScreen {
  public:
    struct Way {
        std::string button;  // the button's object name ("Next", "Home")
        std::string icon;    // "arrow" or "home"
        std::string scene;
    };

    // The scene's objects; the returned root is where a placeholder adds anything of its own.
    static host::HostObject& Build(const std::string& heading, const std::string& text, const std::vector<Way>& ways);
};
