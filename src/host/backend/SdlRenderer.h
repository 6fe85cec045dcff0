#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "host/backend/FontMetrics.h"
#include "host/backend/SoftwareBlit.h"
#include "host/ui/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace host {

// Draws through an SDL renderer it does not own: a window's, or the software renderer of an
// offscreen surface. Textures of pictures and labels are cached. Given the software renderer's
// surface, it draws pictures into it itself (SoftwareBlit), much faster when they are scaled or
// turned.
class SdlRenderer : public Renderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* softwareSurface = nullptr);
    ~SdlRenderer() override;

    int Width() const override;
    int Height() const override;
    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color) override;
    void SetClip(const std::optional<Rect>& clip) override;
    void DrawPicture(const std::shared_ptr<Picture>& picture, uint64_t revision, const Rect& rect, Color tint,
                     const SliceBorder& border = {}, float borderScale = 1.0f) override;
    void DrawText(const TextRequest& request, const Rect& rect, float alpha) override;
    Rect TextRect(const TextRequest& request, const Rect& rect) override;
    void EndFrame() override;
    std::shared_ptr<Picture> ReadPixels() const override;
    const TextMetrics& Metrics() const override { return metrics; }

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        SoftwareBlit::Premultiplied premultiplied;  // instead of the texture when drawing into the surface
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
    const Cached* PictureEntry(const std::shared_ptr<Picture>& picture, uint64_t revision);
    // Brings a cached picture up to the picture's pixels; false when it cannot be uploaded.
    bool Refresh(Cached& entry, const Picture& picture, uint64_t revision);
    // One piece of a picture: `source` in picture pixels onto `rect` (before the transform).
    void DrawPiece(const Cached& entry, const SDL_Rect& source, const Rect& rect, Color tint);
    const Cached* TextTexture(const TextRequest& request);
    // The block's place in `rect` by the request's anchor.
    static Rect Placed(const Cached& block, const TextRequest& request, const Rect& rect);
    SDL_Texture* Upload(const Picture& picture);
    static std::string Key(const TextRequest& request);
    void Evict(std::unordered_map<std::string, Cached>& cache);

    SDL_Renderer* renderer;
    SDL_Surface* surface = nullptr;  // set: pictures are blitted into it directly
    std::optional<Rect> clip;
    SDL_Rect ClipPixels() const;
    FontMetrics metrics;
    std::unordered_map<std::string, Cached> pictures;
    std::unordered_map<std::string, Cached> texts;
    long frame = 0;
    SDL_Texture* white = nullptr;  // plain fills that are scaled or rotated
};

}  // namespace host
