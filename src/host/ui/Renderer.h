#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Picture.h"
#include "host/ui/TextLayout.h"
#include "host/ui/Transform2D.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace host {

// Borders of a sliced frame, in picture pixels: the corners keep their size, the edges and the
// middle stretch.
struct SliceBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsEmpty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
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
};

// Draws in screen pixels (y down) through an SDL renderer it does not own: a window's, or the
// software renderer of an offscreen surface. Textures of pictures and labels are cached. What is
// drawn goes through the current transform (the scale and rotation of the widget being drawn).
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetTransform(const Transform2D& value) { transform = value; }
    const Transform2D& Transform() const { return transform; }

    int Width() const;
    int Height() const;
    void Clear(Color color);
    void FillRect(const Rect& rect, Color color);
    // A frame of `thickness` pixels just inside `rect`.
    void StrokeRect(const Rect& rect, float thickness, Color color);
    // Later drawing lands only inside `clip` (screen pixels); nullopt draws everywhere again.
    void SetClip(const std::optional<Rect>& clip);
    void DrawPicture(const std::shared_ptr<Picture>& picture, uint64_t revision, const Rect& rect, Color tint,
                     const SliceBorder& border = {}, float borderScale = 1.0f);
    // Draws the label's text block inside `rect`, placed by the request's anchor.
    void DrawText(const TextRequest& request, const Rect& rect, float alpha);
    // Ends a frame: textures unused for a while are released.
    void EndFrame();
    std::shared_ptr<Picture> ReadPixels() const;

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t revision = 0;
        std::weak_ptr<Picture> source;
        long lastUsed = 0;
    };
    // Copies `source` (all of the texture when null) onto `rect` through the transform; whole
    // pixels when `snap` and the transform only moves.
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const Rect& rect, bool snap = false);
    SDL_Texture* WhiteTexture();
    SDL_Texture* PictureTexture(const std::shared_ptr<Picture>& picture, uint64_t revision);
    const Cached* TextTexture(const TextRequest& request);
    SDL_Texture* Upload(const Picture& picture);
    static std::string Key(const TextRequest& request);
    void Evict(std::unordered_map<std::string, Cached>& cache);

    SDL_Renderer* renderer;
    std::optional<Rect> clip;
    std::unordered_map<std::string, Cached> pictures;
    std::unordered_map<std::string, Cached> texts;
    long frame = 0;
    host::Transform2D transform;
    SDL_Texture* white = nullptr;  // plain fills that are scaled or rotated
};

}  // namespace host
