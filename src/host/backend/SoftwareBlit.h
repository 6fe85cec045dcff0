#pragma once

#include <cstdint>
#include <vector>

#include "host/ui/Color.h"
#include "host/ui/Transform2D.h"

struct SDL_Surface;
struct SDL_Rect;

namespace host {

class Picture;

// Draws pictures through any affine map straight into a 32-bit ARGB surface, filtered
// bilinearly. SDL's software renderer makes a scaled copy of a picture for every draw (and can
// only turn what it scaled, never shear it), which costs a stage of moving figures most of a frame.
class SoftwareBlit {
  public:
    // A picture's pixels as premultiplied ARGB words, the form the blending below takes.
    struct Premultiplied {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
    };
    // Fills `out` in place, so a picture that changes every frame (a camera) reuses its buffer.
    static void Premultiply(const Picture& picture, Premultiplied& out);
    // Whether `surface` is a target this can draw into.
    static bool CanDrawInto(const SDL_Surface& surface);

    // Draws the `source` rectangle of `image` (picture pixels) where `toScreen` maps it, tinted,
    // over what `clip` lets through. Samples stay inside `source`, so the pieces of a sliced frame
    // do not bleed into each other.
    static void Draw(SDL_Surface& target, const SDL_Rect& clip, const Premultiplied& image, const SDL_Rect& source,
                     const Transform2D& toScreen, Color tint);
};

}  // namespace host
