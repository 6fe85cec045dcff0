#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Picture.h"
#include "host/ui/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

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
// software renderer of an offscreen surface. Textures of pictures and labels are cached.
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int Width() const;
    int Height() const;
    void Clear(Color color);
    void FillRect(const Rect& rect, Color color);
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
    SDL_Texture* PictureTexture(const std::shared_ptr<Picture>& picture, uint64_t revision);
    const Cached* TextTexture(const TextRequest& request);
    SDL_Texture* Upload(const Picture& picture);
    static std::string Key(const TextRequest& request);
    void Evict(std::unordered_map<std::string, Cached>& cache);

    SDL_Renderer* renderer;
    std::unordered_map<std::string, Cached> pictures;
    std::unordered_map<std::string, Cached> texts;
    long frame = 0;
};

}  // namespace host
