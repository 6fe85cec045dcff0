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
// A picture drawn the same way as in the frame before is copied from what it drew then.
class SoftwareBlit {
  public:
    // A draw as it landed on screen: the filtered pixels of its box (0 where nothing lands).
    struct ScreenCopy {
        Transform2D toScreen;
        int source[4] = {};
        Color tint;
        int box[4] = {};                  // left, top, right, bottom on the target
        std::vector<uint32_t> pixels;     // empty until the same draw comes a second time
        std::vector<uint8_t> opaqueRows;  // 1 where a row covers all under it (copied as it is)
    };
    // A picture's pixels as premultiplied ARGB words, the form the blending below takes.
    struct Premultiplied {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        // A still picture drawn large the same way frame after frame (a backdrop) is filtered once
        // and then copied; a moving one only leaves the key of its last draws here.
        mutable std::vector<ScreenCopy> copies;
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

  private:
    // A tint as the factors of a premultiplied pixel's bytes.
    struct TintFactors {
        explicit TintFactors(Color tint);
        uint32_t Apply(uint32_t pixel) const;
        uint32_t factors[4];
        bool plain;  // only the alpha changes
        bool none;   // nothing changes
    };

    template <typename Sink>
    static void SampleStraight(const Premultiplied& image, const SDL_Rect& source, const Transform2D& inverse,
                               const TintFactors& factors, const int (&box)[4], Sink&& sink);
    template <typename Sink>
    static void Sample(const Premultiplied& image, const SDL_Rect& source, const Transform2D& inverse, Color tint,
                       const int (&box)[4], Sink&& sink);
    // The part `box` of a copy onto the target, whose rows `row(y)` gives.
    template <typename Row>
    static void CopyOut(const ScreenCopy& copy, const int (&box)[4], Row&& row);
    static void FillCopy(ScreenCopy& copy, const Premultiplied& image, const SDL_Rect& source,
                         const Transform2D& inverse, Color tint);
    static ScreenCopy* CopyFor(const Premultiplied& image, const SDL_Rect& source, const Transform2D& toScreen,
                               Color tint, const int (&box)[4]);
};

}  // namespace host
