#pragma once

#include <optional>
#include <string_view>

namespace host {

// How a motion arrives at a keyframe. Eased in and out unless a clip says otherwise, because
// linear motion looks mechanical; the "back" curves give anticipation and overshoot, "bounce" a
// landing, "step" holds the value until the key.
class Easing {
  public:
    enum class Kind { Linear, In, Out, InOut, BackIn, BackOut, BackInOut, BounceOut, Step };
    static constexpr Kind Default = Kind::InOut;

    // "linear", "in", "out", "inOut", "backIn", "backOut", "backInOut", "bounceOut", "step".
    static std::optional<Kind> Parse(std::string_view name);
    // The eased fraction for `t` in 0..1; 0 at 0 and 1 at 1, overshooting between for the back curves.
    static float Apply(Kind kind, float t);
};

}  // namespace host
