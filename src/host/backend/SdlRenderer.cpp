/*
 * Draws rectangles, pictures and text through an SDL renderer, under a current transform and clip.
 * Pictures and laid-out text are kept in two caches, so an unchanged one is not uploaded or
 * rendered again; EndFrame counts frames and drops entries long unused. Textures go through Copy,
 * which applies the transform. When a software surface was accepted, pictures bypass SDL: they are
 * kept as premultiplied pixels and SoftwareBlit draws them straight into that surface, after
 * flushing what SDL had queued. The cached textures belong to the SDL renderer, so this object has
 * to be destroyed before it.
 */
#include "host/backend/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/backend/FontLibrary.h"
#include "host/core/Log.h"

namespace host {

namespace {

constexpr long kKeepFrames = 120;          // a texture unused this many frames is released
constexpr double kStraightDegrees = 0.01;  // below this a turn is not worth the slower rotating copy

// The tint stays on the texture after the copy, and cached textures are shared between draws, so
// it has to be set before each one.
void SetTint(SDL_Texture* texture, Color tint) {
    SDL_SetTextureColorMod(texture, tint.R8(), tint.G8(), tint.B8());
    SDL_SetTextureAlphaMod(texture, tint.A8());
}

// Draws one face's part of a piece at `at` (its top-left corner); returns how wide it is.
int RenderSegment(SDL_Surface* block, const FontLibrary::Segment& segment, const TextLayout::Piece& piece,
                  int pixelSize, SDL_Point at) {
    TTF_Font* font = FontLibrary::Get(piece.bold, piece.italic, pixelSize, segment.face);
    if (!font || segment.text.empty()) return 0;
    SDL_Color c{piece.color.R8(), piece.color.G8(), piece.color.B8(), piece.color.A8()};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, segment.text.c_str(), c);
    if (!glyphs) return 0;
    // A fallback face sits on the family's baseline.
    TTF_Font* family = FontLibrary::Get(piece.bold, piece.italic, pixelSize);
    // With a family ascent of 20 and a fallback ascent of 17, the fallback's glyphs move down 3
    // pixels and the baselines meet. Face 0 needs no shift.
    const int lift = family && segment.face != 0 ? TTF_FontAscent(family) - TTF_FontAscent(font) : 0;
    // Pieces do not overlap, so copying keeps the glyphs' own alpha instead of darkening it.
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
    SDL_Rect dst{at.x, at.y + lift, glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, block, &dst);
    int width = 0, height = 0;
    // The next segment starts after the width that the font measures for the text.
    TTF_SizeUTF8(font, segment.text.c_str(), &width, &height);
    SDL_FreeSurface(glyphs);
    return width;
}

// Renders every piece of a laid-out block into one transparent surface.
SDL_Surface* RenderBlock(const TextLayout& layout, int pixelSize) {
    // An empty layout still gets one pixel, since a surface without area could not become a
    // texture.
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, layout.Width()), std::max(1, layout.Height()),
                                                        32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return nullptr;
    // Zero is transparent in ARGB, so what no glyph covers lets the background through.
    SDL_FillRect(block, nullptr, 0);
    for (const auto& line : layout.Lines()) {
        for (const auto& piece : line.pieces) {
            int x = piece.x;
            for (const auto& segment : FontLibrary::Segments(piece.text, piece.bold, piece.italic, pixelSize)) {
                // A piece may need several faces; each segment moves x on by its width so that the
                // next one follows it.
                x += RenderSegment(block, segment, piece, pixelSize, {x, line.y});
            }
        }
    }
    return block;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* softwareSurface) : renderer(renderer) {
    // The mode that FillRect relies on for translucent colours and returns to after an opaque
    // fill.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Pictures from servers larger than a texture can hold are refused before they are decoded.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        // One limit serves both sides, so the smaller counts: a maximum of 16384 × 8192 allows
        // sides of 8192.
        Picture::SetMaxSide(std::min(info.max_texture_width, info.max_texture_height));
    }
    // From here on the choice is fixed: with a surface, pictures are drawn by SoftwareBlit;
    // without one, they become textures. Text uses textures either way.
    if (softwareSurface && SoftwareBlit::CanDrawInto(*softwareSurface)) surface = softwareSurface;
}

SdlRenderer::~SdlRenderer() {
    for (auto* cache : {&pictures, &texts}) {
        for (auto& [key, entry] : *cache) SDL_DestroyTexture(entry.texture);
    }
    if (white) SDL_DestroyTexture(white);
}

int SdlRenderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
}

int SdlRenderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
}

void SdlRenderer::Clear(Color color) {
    // Drops the remembered clip along with SDL's own, so a clip left over from the last frame does
    // not cut into this one.
    SetClip(std::nullopt);
    SDL_SetRenderDrawColor(renderer, color.R8(), color.G8(), color.B8(), color.A8());
    SDL_RenderClear(renderer);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    if (color.a <= 0) return;
    // SDL fills only upright rectangles, so under a turn or a scale a white texture tinted with
    // the colour is copied instead, which Copy can turn.
    if (!transform.IsTranslation()) {
        if (SDL_Texture* texture = WhiteTexture()) {
            SetTint(texture, color);
            Copy(texture, nullptr, rect);
        }
        return;
    }
    SDL_SetRenderDrawColor(renderer, color.R8(), color.G8(), color.B8(), color.A8());
    SDL_FRect r{rect.x + transform.tx, rect.y + transform.ty, rect.width, rect.height};
    // An opaque fill replaces what is below: no blending, which the software renderer does per pixel.
    const bool opaque = color.A8() == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer, &r);
    // Put back at once, or the next translucent fill would overwrite what lies below it.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::SetClip(const std::optional<Rect>& value) {
    // Skips the call when nothing changes. This holds only while SDL's clip is set nowhere but
    // here; otherwise the remembered value would no longer match it.
    if (value == clip) return;
    clip = value;
    if (!clip) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const SDL_Rect r = ClipPixels();
    SDL_RenderSetClipRect(renderer, &r);
}

SDL_Rect SdlRenderer::ClipPixels() const {
    if (!clip) return {0, 0, Width(), Height()};
    // Whole pixels that the rectangle covers at least half of, as the fill rules draw them.
    const int left = static_cast<int>(std::lround(clip->x)), top = static_cast<int>(std::lround(clip->y));
    // The edges are rounded, not the width, so neighbouring clips meet without gap or overlap: x
    // 10.4 with width 5.2 runs from 10 to 16, and a clip that starts at 15.6 begins at 16.
    const int right = static_cast<int>(std::lround(clip->x + clip->width));
    const int bottom = static_cast<int>(std::lround(clip->y + clip->height));
    // SDL treats an empty clip rectangle as none, so a clip that hides everything keeps one pixel
    // off the target instead.
    return right > left && bottom > top ? SDL_Rect{left, top, right - left, bottom - top} : SDL_Rect{-2, -2, 1, 1};
}

void SdlRenderer::DrawPicture(const std::shared_ptr<Picture>& picture, uint64_t revision, const Rect& rect, Color tint,
                              const SliceBorder& border, float borderScale) {
    // Leaves before the cache is touched, so an invisible picture is neither uploaded nor kept
    // alive in it.
    if (!picture || tint.a <= 0) return;
    const Cached* entry = PictureEntry(picture, revision);
    if (!entry) return;
    if (border.IsEmpty()) {
        DrawPiece(*entry, {0, 0, picture->Width(), picture->Height()}, rect, tint);
        return;
    }
    // Nine pieces: source columns/rows by the border in picture pixels, destination by the scaled border.
    const float pw = static_cast<float>(picture->Width()), ph = static_cast<float>(picture->Height());
    // The four values are the edges of three columns: a picture 100 wide with borders of 20 is cut
    // at 0, 20, 80 and 100.
    const float sx[4] = {0, border.left, pw - border.right, pw};
    const float sy[4] = {0, border.top, ph - border.bottom, ph};
    // Neither border may take more than half of the target, so the two cannot cross: with borders
    // of 20 in a target 30 wide each gets 15 and the middle column has no width left.
    const float dl = std::min(border.left * borderScale, rect.width / 2);
    const float dr = std::min(border.right * borderScale, rect.width / 2);
    const float dt = std::min(border.top * borderScale, rect.height / 2);
    const float db = std::min(border.bottom * borderScale, rect.height / 2);
    const float dx[4] = {rect.x, rect.x + dl, rect.x + rect.width - dr, rect.x + rect.width};
    const float dy[4] = {rect.y, rect.y + dt, rect.y + rect.height - db, rect.y + rect.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]), static_cast<int>(sx[col + 1] - sx[col]),
                         static_cast<int>(sy[row + 1] - sy[row])};
            const Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // Skips pieces without area, such as the column of a border that is zero; DrawPiece
            // divides by the source's size.
            if (src.w <= 0 || src.h <= 0 || dst.width <= 0 || dst.height <= 0) continue;
            DrawPiece(*entry, src, dst, tint);
        }
    }
}

void SdlRenderer::DrawPiece(const Cached& entry, const SDL_Rect& source, const Rect& rect, Color tint) {
    // With a texture, SDL applies the tint and the clip; the branch below has to pass both on
    // itself.
    if (!surface) {
        SetTint(entry.texture, tint);
        Copy(entry.texture, &source, rect);
        return;
    }
    // What SDL queued so far lands first, so the picture goes over it.
    SDL_RenderFlush(renderer);
    // Maps picture pixels to the target, so that the source rectangle lands on rect. A source at x
    // 20, 60 wide, drawn at x 100, 120 wide, has scale 2 and offset 60: pixel 20 goes to 100 and
    // pixel 80 to 220.
    const Transform2D place{rect.width / source.w,
                            0,
                            0,
                            rect.height / source.h,
                            rect.x - source.x * rect.width / source.w,
                            rect.y - source.y * rect.height / source.h};
    // The current transform applies after the placement. SoftwareBlit writes to the surface
    // directly, so it is given the clip as pixels.
    SoftwareBlit::Draw(*surface, ClipPixels(), entry.premultiplied, source, transform * place, tint);
}

Rect SdlRenderer::Placed(const Cached& block, const TextRequest& request, const Rect& rect) {
    // The anchors count through a grid of three by three, row by row: 5 is column 2, row 1, which
    // puts the text at the right edge and halfway down.
    const int column = static_cast<int>(request.anchor) % 3;
    const int row = static_cast<int>(request.anchor) / 3;
    const float width = static_cast<float>(block.width), height = static_cast<float>(block.height);
    // Half of the spare space goes before the text for the middle column or row and all of it for
    // the last. Text larger than the rectangle makes the spare space negative and sticks out,
    // evenly on both sides when centred.
    return {rect.x + (rect.width - width) * (column / 2.0f), rect.y + (rect.height - height) * (row / 2.0f), width,
            height};
}

void SdlRenderer::DrawText(const TextRequest& request, const Rect& rect, float alpha) {
    if (request.text.empty() || alpha <= 0) return;
    const Cached* block = TextTexture(request);
    if (!block) return;
    // The colours are already in the rendered glyphs, so only the alpha is set. Adding 0.5 rounds
    // to the nearest step: 0.5 becomes 128.
    SDL_SetTextureAlphaMod(block->texture, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    // Whole pixels keep glyphs crisp.
    Copy(block->texture, nullptr, Placed(*block, request, rect), true);
}

// Gives the place before the transform and before DrawText's rounding to whole pixels. Text not
// yet cached is laid out and rendered here, and a following DrawText with the same request reuses
// it.
Rect SdlRenderer::TextRect(const TextRequest& request, const Rect& rect) {
    const Cached* block = request.text.empty() ? nullptr : TextTexture(request);
    return block ? Placed(*block, request, rect) : Rect{rect.x, rect.y, 0, 0};
}

void SdlRenderer::Copy(SDL_Texture* texture, const SDL_Rect* source, const Rect& rect, bool snap) {
    if (transform.IsTranslation()) {
        float x = rect.x + transform.tx, y = rect.y + transform.ty;
        if (snap) {
            // Only the position is rounded; the size is the texture's own, so each texel falls on
            // one pixel. This is done just for plain translations, since turned or scaled text is
            // resampled anyway.
            x = std::floor(x);
            y = std::floor(y);
        }
        SDL_FRect dst{x, y, rect.width, rect.height};
        SDL_RenderCopyF(renderer, texture, source, &dst);
        return;
    }
    // SDL copies turn about the middle of the target and scale along its axes, so the rectangle is
    // carried there by its centre, and any shear is left out.
    const Vec2 centre = transform.Apply(rect.Center());
    // A negative vertical scale means a mirrored transform: the size uses its absolute value and
    // the mirroring is left to the flip below.
    const float sy = transform.ScaleY();
    const float w = rect.width * transform.ScaleX(), h = rect.height * std::fabs(sy);
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    const double angle = transform.ClockwiseDegrees();
    if (std::fabs(angle) < kStraightDegrees && sy > 0) {
        SDL_RenderCopyF(renderer, texture, source, &dst);
        return;
    }
    // The null centre makes SDL turn about the middle of the target, which is the point the
    // transform was applied to above.
    SDL_RenderCopyExF(renderer, texture, source, &dst, angle, nullptr, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

SDL_Texture* SdlRenderer::WhiteTexture() {
    if (white) return white;
    auto pixel = Picture::Create(1, 1);
    // All four bytes are 255, opaque white, so tinting the texture yields exactly the tint's
    // colour and alpha.
    std::fill(pixel->Pixels().begin(), pixel->Pixels().end(), 255);
    white = Upload(*pixel);
    return white;
}

void SdlRenderer::EndFrame() {
    // Ages in the caches are counted in these steps, so an entry drawn in the frame that ends here
    // has age 1 when Evict looks.
    ++frame;
    Evict(pictures);
    Evict(texts);
}

std::shared_ptr<Picture> SdlRenderer::ReadPixels() const {
    auto picture = Picture::Create(Width(), Height());
    if (!picture) return nullptr;
    // The same format and four bytes per pixel as in Upload, so a captured picture can be drawn
    // again without conversion.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, picture->Pixels().data(),
                             picture->Width() * 4) != 0) {
        return nullptr;
    }
    return picture;
}

const SdlRenderer::Cached* SdlRenderer::PictureEntry(const std::shared_ptr<Picture>& picture, uint64_t revision) {
    // The address alone is the key, so a changed picture keeps its entry and the revision tells
    // whether its pixels are still current.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(picture.get()));
    auto it = pictures.find(key);
    // A different picture may reuse a freed one's address: the weak pointer tells them apart.
    if (it != pictures.end() && it->second.source.lock() != picture) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        pictures.erase(it);
        it = pictures.end();
    }
    // A picture whose upload failed once is marked undrawable, so it is turned away here and not
    // tried again each frame.
    if (!picture->IsDrawable()) return nullptr;
    const bool added = it == pictures.end();
    // A new entry starts without pixels, which is why it goes through Refresh even though its
    // revision already matches.
    if (added) it = pictures.emplace(key, Cached{nullptr, {}, 0, 0, revision, picture, frame}).first;
    if ((added || it->second.revision != revision) && !Refresh(it->second, *picture, revision)) {
        // When Refresh fails, the old texture has been destroyed and the pointer is null, so
        // erasing the entry leaks nothing.
        pictures.erase(it);
        return nullptr;
    }
    it->second.lastUsed = frame;
    // The pointer stays good while other entries are added, but not once this one is erased, so
    // callers use it at once and do not keep it past EndFrame.
    return &it->second;
}

bool SdlRenderer::Refresh(Cached& entry, const Picture& picture, uint64_t revision) {
    entry.revision = revision;
    if (surface) {
        // With a surface the premultiplied copy is all that is needed, and the entry's texture
        // stays null.
        SoftwareBlit::Premultiply(picture, entry.premultiplied);
    } else if (entry.texture && entry.width == picture.Width() && entry.height == picture.Height()) {
        // Same size (a camera's next frame): new pixels into the texture it has.
        SDL_UpdateTexture(entry.texture, nullptr, picture.Pixels().data(), picture.Width() * 4);
    } else {
        // A texture cannot change its size, so a picture with new dimensions gets a new one.
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (!(entry.texture = Upload(picture))) return false;
    }
    entry.width = picture.Width();
    entry.height = picture.Height();
    return true;
}

SDL_Texture* SdlRenderer::Upload(const Picture& picture) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             picture.Width(), picture.Height());
    if (!texture) {
        // Said once and never tried again; whoever shows the picture can tell it is not seen.
        Log::Warning("Renderer: no texture for a picture of " + std::to_string(picture.Width()) + "x" +
                     std::to_string(picture.Height()) + ": " + SDL_GetError());
        picture.MarkUndrawable();
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, picture.Pixels().data(), picture.Width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Pictures are drawn at many sizes (word pictures, the mascot's parts): filtered, not blocky.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

std::string SdlRenderer::Key(const TextRequest& r) {
    std::string key = r.text;
    // Divides the text from the numbers, so that text ending in digits does not run into the pixel
    // size.
    key += '\x1f';
    // Everything that changes the rendered block has to be in the key, or a request would get
    // another one's texture. The four flags need no commas, as each is one digit: rich and bold
    // alone give 1100.
    key += std::to_string(r.pixelSize) + ',' + std::to_string(r.maxWidth) + ',' +
           std::to_string(static_cast<int>(r.anchor)) + ',' + std::to_string(r.lineSpacing) + ',' +
           std::to_string(r.richText) + std::to_string(r.bold) + std::to_string(r.italic) +
           std::to_string(r.oneColor) + ',' +
           std::to_string(r.color.R8()) + ',' + std::to_string(r.color.G8()) + ',' + std::to_string(r.color.B8()) +
           ',' + std::to_string(r.color.A8());
    return key;
}

const SdlRenderer::Cached* SdlRenderer::TextTexture(const TextRequest& request) {
    std::string key = Key(request);
    auto it = texts.find(key);
    if (it == texts.end()) {
        auto runs = request.richText ? Markup::Parse(request.text)
                                     : std::vector<TextRun>{TextRun{request.text, false, false, std::nullopt}};
        for (auto& run : runs) {
            // The request's style adds to the markup's: a bold request makes each run bold, and a
            // plain one leaves bold runs as they are.
            run.bold = run.bold || request.bold;
            run.italic = run.italic || request.italic;
            // A run without a colour of its own takes the request's, so this overrides the colours
            // in the markup.
            if (request.oneColor) run.color.reset();
        }
        auto layout = TextLayout::Build(metrics, runs, request.color, request.pixelSize, request.maxWidth,
                                        request.anchor, request.lineSpacing);
        SDL_Surface* block = RenderBlock(layout, request.pixelSize);
        // Nothing is cached on failure, so the next draw of this text tries again.
        if (!block) return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, block);
        int w = block->w, h = block->h;
        SDL_FreeSurface(block);
        if (!texture) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        // Revision and source stay empty: a text's key holds its whole content, so the entry
        // cannot go out of date. The key is moved because it is not used again.
        it = texts.emplace(std::move(key), Cached{texture, {}, w, h, 0, {}, frame}).first;
    }
    it->second.lastUsed = frame;
    return &it->second;
}

void SdlRenderer::Evict(std::unordered_map<std::string, Cached>& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        // An entry last used in frame 10 is still kept at frame 130 and goes at 131. One that is
        // needed later is simply made again.
        if (frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // Erasing yields the next entry, so the loop moves on without an increment of its own.
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace host
