#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Picture.h"
#include "host/ui/TextLayout.h"
#include "host/ui/TextMetrics.h"
#include "host/ui/Transform2D.h"

namespace host {

// Borders of a sliced frame, in picture pixels: the corners keep their size, the edges and the
// middle stretch.
struct SliceBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsEmpty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    friend bool operator==(const SliceBorder&, const SliceBorder&) = default;
};

// What a label asks to draw; equal requests share one cached texture.
struct TextRequest {
    std::string text;
    bool richText = true;
    bool bold = false;  // the whole label's style, added to its markup
    bool italic = false;
    Color color;
    int pixelSize = 14;
    int maxWidth = 0;  // 0: no wrapping
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    // Every letter in `color`, whatever colour its markup asks for (a label's outline).
    bool oneColor = false;
    friend bool operator==(const TextRequest&, const TextRequest&) = default;
};

// Draws in screen pixels (y down). The backend supplies it: a window's renderer, or an offscreen
// surface for screenshots and layout checks. What is drawn goes through the current transform (the
// scale and rotation of the widget being drawn).
class Renderer {
  public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetTransform(const Transform2D& value) { transform = value; }
    const Transform2D& Transform() const { return transform; }

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Clear(Color color) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // A frame of `thickness` pixels just inside `rect`.
    void StrokeRect(const Rect& rect, float thickness, Color color);
    // Later drawing lands only inside `clip` (screen pixels); nullopt draws everywhere again.
    virtual void SetClip(const std::optional<Rect>& clip) = 0;
    virtual void DrawPicture(const std::shared_ptr<Picture>& picture, uint64_t revision, const Rect& rect, Color tint,
                             const SliceBorder& border = {}, float borderScale = 1.0f) = 0;
    // Draws the label's text block inside `rect`, placed by the request's anchor.
    virtual void DrawText(const TextRequest& request, const Rect& rect, float alpha) = 0;
    // Where DrawText puts the block of `request` in `rect` (before the transform).
    virtual Rect TextRect(const TextRequest& request, const Rect& rect) = 0;
    // Ends a frame: cached resources unused for a while are released.
    virtual void EndFrame() = 0;
    virtual std::shared_ptr<Picture> ReadPixels() const = 0;
    // The fonts DrawText uses, for measuring text the same way.
    virtual const TextMetrics& Metrics() const = 0;

  protected:
    Transform2D transform;
};

}  // namespace host
