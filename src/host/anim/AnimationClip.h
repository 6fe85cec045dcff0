#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/anim/Easing.h"

namespace host {

struct Keyframe {
    float time = 0;
    float value = 0;                      // a number, or for a picture track the index into its pictures
    Easing::Kind ease = Easing::Default;  // how the motion arrives here from the key before
};

// One number of one widget over time. Several numbers of one property ("scale", "tint") are
// tracks of their own with the same keys.
struct AnimationTrack {
    std::string target;                 // path below the animated object ("Body/ArmR"); empty: the object itself
    std::string channel;                // an AnimatedProperty channel ("rotation", "scaleX", "sprite", ...)
    std::vector<Keyframe> keys;         // in time order, at least one
    std::vector<std::string> pictures;  // the names a picture track swaps between

    bool IsPicture() const { return channel == "sprite"; }
    float Evaluate(float time) const;
};

// A named moment of a clip ("Speak"), reported to the animator's listeners when reached.
struct AnimationEvent {
    float time = 0;
    std::string name;
};

// A motion: tracks of keyframes, events, a length and whether it loops. Read from a JSON file:
//   {"length": 1.8, "loop": false,
//    "tracks": {"Body/ArmR": {"rotation": [[0, 0], [0.3, -150, "backOut"]]},
//               "Body/Face/Mouth": {"sprite": [[0, "mouth_smile"], [0.4, "mouth_open"]]}},
//    "events": [{"time": 0.35, "name": "Speak"}]}
// A key is [time, value] or [time, value, easing]; "tint" takes "#RRGGBB", "sprite" a picture name.
class AnimationClip {
  public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Reads a clip from the packaged resources ("Mascot/Zibbo/Clips/hi"); nullptr with `error`
    // naming the file (and the field at fault).
    static std::shared_ptr<const AnimationClip> Load(const std::string& resource, std::string& error);
    // Reads a clip; nullptr with `error` naming the file and the field at fault.
    static std::shared_ptr<const AnimationClip> Parse(const std::string& text, const std::string& file,
                                                      std::string& error);
    // The clip's own time for a state that has played it `elapsed` seconds.
    float LocalTime(float elapsed) const;
};

}  // namespace host
