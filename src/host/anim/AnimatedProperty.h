#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class HostObject;

// Reads and writes one number of one component, as a clip's track sets it every frame.
struct PropertyAccess {
    void* component = nullptr;
    float (*get)(void*) = nullptr;
    void (*set)(void*, float) = nullptr;
    bool discrete = false;  // whole values that switch rather than blend (an index)

    float Get() const { return get(component); }
    void Set(float value) const { set(component, value); }
};

// The properties a clip may animate, each made of one or more numbers ("channels"):
//   x, y         the widget's anchoredPosition (canvas units; a figure's parts in figure units)
//   scale        scaleX and scaleY, about the pivot; rotation in degrees, counter-clockwise
//   alpha        the object's Group alpha when it has a Group (the whole subtree), else its graphic's
//   tint         tintR, tintG, tintB of its graphic's colour
//   sprite       the picture an Image shows (swapped by name; the animator resolves the names)
//   zoom, follow, target   a Camera2D's view
class AnimatedProperty {
  public:
    // The channels of a property; empty when there is no such property.
    static std::vector<std::string> Channels(std::string_view property);
    // How to reach a numeric channel on `object`; nullopt when the object lacks the component
    // (or for "sprite", which is not a number).
    static std::optional<PropertyAccess> Bind(HostObject& object, std::string_view channel);
};

}  // namespace host
