#pragma once

#include <string>
#include <string_view>

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

class Animator;
class AudioSource;
class HostObject;
class JsonField;
class LipSync;
class SpriteLibrary;

// A drawn character made of picture parts that an animator moves, built from a folder of the
// packaged resources ("Mascot/Zibbo"):
//   Figure.json    {"size": [w, h], "controller": "Controller", "tapArea": "Body", "focus": "Body/Face",
//                   "blink": {"trigger": "blink", "every": [2, 6]},
//                   "voice": {"level": "voice", "talking": "talking", "gain": 4},
//                   "parts": [{"name": "Body", "box": [x, y, w, h], "pivot": [0.5, 1],
//                              "pictures": ["body"], "scale": [1, 1], "parts": [...]}]}
//   Pictures/      each picture as NAME.png and NAME@2x.png
//   Controller.json and Clips/   what the animator plays
// Boxes are in figure units with y down, as drawn; a pivot is a fraction of its box (y down too).
// The first picture of a part is the one it shows at rest; the others are what clips swap in.
// The figure's own object carries the Animator, the SpriteLibrary, its voice (an AudioSource),
// the LipSync that follows it and the blink; the tap area carries a collider for ray casts. Its
// rectangle is `size` canvas units, so animated offsets are in figure units; scale it to fit. The
// figure's own object is the scene's to place: its clips move the parts below it.
class Figure : public Behaviour {
  public:
    // The figure under `parent`, named after its folder's last part; nullptr (and the fault logged,
    // naming the file and field) when its files are missing or bad.
    static Figure* Create(HostObject& parent, const std::string& folder);

    Animator& GetAnimator() const;
    AudioSource& Voice() const;
    LipSync& Mouth() const;
    // A part by its path below the figure ("Body/Face"); nullptr when there is none.
    HostObject* Part(std::string_view path) const;
    // The part a camera zooms in on.
    HostObject* Focus() const { return focus; }
    Vec2 Size() const { return size; }

  private:
    friend class FigureBuilder;
    Vec2 size;
    HostObject* focus = nullptr;
};

}  // namespace host
