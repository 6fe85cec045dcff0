#include "host/backend/SoftwareBlit.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/ui/Picture.h"

namespace host {

namespace {

// Picks two bytes with an empty byte above each, so one multiplication by up to 256 scales both
// without a carry between them.
constexpr uint32_t kRedBlue = 0x00FF00FF;

// a + (b - a) · f / 256 for the four bytes at once (two per 32-bit lane pair).
uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t rb = (((a & kRedBlue) * (256 - f) + (b & kRedBlue) * f) >> 8) & kRedBlue;
    // These bytes were shifted down first, so their products already land in the upper bytes and
    // need no shift back. The weights sum to 256, so f = 0 returns a unchanged.
    const uint32_t ag = (((a >> 8) & kRedBlue) * (256 - f) + ((b >> 8) & kRedBlue) * f) & ~kRedBlue;
    return rb | ag;
}

// Every byte times m / 256.
uint32_t Scale(uint32_t p, uint32_t m) {
    return (((p & kRedBlue) * m >> 8) & kRedBlue) | ((((p >> 8) & kRedBlue) * m) & ~kRedBlue);
}

// Per-channel tint of a premultiplied pixel: each byte times its own factor / 256.
uint32_t Tint(uint32_t p, const uint32_t (&m)[4]) {
    const uint32_t b = (p & 0xFF) * m[0] >> 8, g = ((p >> 8) & 0xFF) * m[1] >> 8;
    const uint32_t r = ((p >> 16) & 0xFF) * m[2] >> 8, a = (p >> 24) * m[3] >> 8;
    return b | g << 8 | r << 16 | a << 24;
}

#if defined(__SSE2__)
// Mix for four pixels at once: each byte widened to 16 bits, where a(256 - f) + bf cannot overflow,
// so the bytes are those Mix gives. `first` holds the weights of pixels 0 and 1 (each repeated over
// its four bytes), `second` those of pixels 2 and 3.
__m128i Mix4(__m128i a, __m128i b, __m128i first, __m128i second) {
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    const auto half = [&](__m128i x, __m128i y, __m128i f) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(whole, f)), _mm_mullo_epi16(y, f)), 8);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), first),
                            half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), second));
}

__m128i Load4(const uint32_t* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}
#endif

// out[k] = Mix(a[k], b[k], f) for `count` pixels: two filtered rows blended into the one between.
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t f, uint32_t* out, size_t count) {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(static_cast<short>(f));
    for (; k + 4 <= count; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), Mix4(Load4(a + k), Load4(b + k), weight, weight));
    }
#endif
    for (; k < count; ++k) out[k] = Mix(a[k], b[k], f);
}

uint32_t Factor(float channel) {
    return static_cast<uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 256.0f + 0.5f);
}

}  // namespace

// A tint as the factors of a premultiplied pixel's bytes.
SoftwareBlit::TintFactors::TintFactors(Color tint)
    : factors{Factor(tint.b * tint.a), Factor(tint.g * tint.a), Factor(tint.r * tint.a), Factor(tint.a)},
      plain(factors[0] == 256 && factors[1] == 256 && factors[2] == 256),
      none(plain && factors[3] == 256) {}

uint32_t SoftwareBlit::TintFactors::Apply(uint32_t pixel) const {
    if (none) return pixel;
    return plain ? Scale(pixel, factors[3]) : Tint(pixel, factors);
}

namespace {

inline void Blend(uint32_t& under, uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0) return;
    // The pixel is premultiplied, so it is added whole and only what lies under it is scaled.
    // Adding alpha >> 7 stretches the upper half towards 256: alpha 128 keeps 127 parts of 256,
    // alpha 254 keeps 1.
    under = alpha == 255 ? pixel : pixel + Scale(under, 256 - (alpha + (alpha >> 7)));
}

void BlendRow(uint32_t* under, const uint32_t* pixels, size_t count) {
    size_t k = 0;
#if defined(__SSE2__)
    // Four opaque pixels in a row (a camera's frame, a backdrop) are stored as they are, four clear
    // ones left out.
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000));
    for (; k + 4 <= count; k += 4) {
        const __m128i four = Load4(pixels + k);
        const __m128i alpha = _mm_and_si128(four, alphas);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphas)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(under + k), four);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) != 0xFFFF) {
            for (size_t j = k; j < k + 4; ++j) Blend(under[j], pixels[j]);
        }
    }
#endif
    for (; k < count; ++k) Blend(under[k], pixels[k]);
}

// Draws covering at least this many target pixels are worth keeping a copy of.
constexpr int kCopyArea = 64 * 64;
// Copies kept per picture: one picture may be drawn in several places (the cards, the thumbnails).
constexpr size_t kCopiesPerPicture = 8;

bool SameMap(const Transform2D& x, const Transform2D& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

// Calls sink(x, y, pixels, count) with the filtered, tinted pixels of each row of `box` the picture
// covers, from x on (0 where the picture leaves the target clear).
template <typename Sink>
void SoftwareBlit::Sample(const Premultiplied& image, const SDL_Rect& source, const Transform2D& inverse, Color tint,
                          const int (&box)[4], Sink&& sink) {
    const TintFactors factors(tint);
    if (inverse.b == 0 && inverse.c == 0 && inverse.a > 0 && inverse.d > 0) {
        SampleStraight(image, source, inverse, factors, box, sink);
        return;
    }
    const float u0 = static_cast<float>(source.x), v0 = static_cast<float>(source.y);
    const float u1 = u0 + source.w, v1 = v0 + source.h;
    const int lastX = source.x + source.w - 1, lastY = source.y + source.h - 1;
    thread_local std::vector<uint32_t> drawn;
    for (int y = box[1]; y < box[3]; ++y) {
        drawn.assign(static_cast<size_t>(box[2] - box[0]), 0);
        // Pixel centres, mapped back into the picture.
        Vec2 at = inverse.Apply({box[0] + 0.5f, y + 0.5f});
        for (int x = box[0]; x < box[2]; ++x, at.x += inverse.a, at.y += inverse.b) {
            if (at.x < u0 || at.x >= u1 || at.y < v0 || at.y >= v1) continue;
            // Texel centres sit at half-pixels; outside them the edge texel is repeated.
            const float tu = std::clamp(at.x - 0.5f, u0, static_cast<float>(lastX));
            const float tv = std::clamp(at.y - 0.5f, v0, static_cast<float>(lastY));
            const int ix = static_cast<int>(tu), iy = static_cast<int>(tv);
            const int nx = std::min(ix + 1, lastX), ny = std::min(iy + 1, lastY);
            const uint32_t fx = static_cast<uint32_t>((tu - ix) * 256), fy = static_cast<uint32_t>((tv - iy) * 256);
            const uint32_t* upper = &image.pixels[static_cast<size_t>(iy) * image.width];
            const uint32_t* lower = &image.pixels[static_cast<size_t>(ny) * image.width];
            if ((upper[ix] | upper[nx] | lower[ix] | lower[nx]) == 0) continue;  // the clear margins of a part
            const uint32_t pixel = Mix(Mix(upper[ix], upper[nx], fx), Mix(lower[ix], lower[nx], fx), fy);
            drawn[static_cast<size_t>(x - box[0])] = factors.Apply(pixel);
        }
        sink(box[0], y, drawn.data(), drawn.size());
    }
}

// The same pixels as the general path for a picture only scaled (and moved): where each column
// samples is worked out once for the draw, and each picture row is filtered across once for all
// the target rows that read it (a camera's frame drawn twice its size filters each row for two).
template <typename Sink>
void SoftwareBlit::SampleStraight(const Premultiplied& image, const SDL_Rect& source, const Transform2D& inverse,
                                  const TintFactors& factors, const int (&box)[4], Sink&& sink) {
    struct Column {
        int ix = 0;
        int nx = 0;
        uint32_t fx = 0;
        uint64_t weights = 0;  // fx in each of four 16-bit lanes
    };
    const float u0 = static_cast<float>(source.x), v0 = static_cast<float>(source.y);
    const float u1 = u0 + source.w, v1 = v0 + source.h;
    const int lastX = source.x + source.w - 1, lastY = source.y + source.h - 1;
    const size_t width = static_cast<size_t>(box[2] - box[0]);
    thread_local std::vector<Column> columns;
    thread_local std::vector<uint32_t> upperRow, lowerRow, mixed;
    columns.assign(width, {});
    // The columns inside the picture run from `first` to `end`: the map only scales and moves.
    size_t first = width, end = 0;
    float at = inverse.Apply({box[0] + 0.5f, box[1] + 0.5f}).x;
    for (size_t k = 0; k < width; ++k, at += inverse.a) {
        if (at >= u0 && at < u1) {
            first = std::min(first, k);
            end = k + 1;
        }
        Column& column = columns[k];
        const float tu = std::clamp(at - 0.5f, u0, static_cast<float>(lastX));
        column.ix = static_cast<int>(tu);
        column.nx = std::min(column.ix + 1, lastX);
        column.fx = static_cast<uint32_t>((tu - column.ix) * 256);
        column.weights = column.fx * 0x0001000100010001ULL;
    }
    if (end <= first) return;
    const auto across = [&](int pictureRow, std::vector<uint32_t>& out) {
        const uint32_t* texels = &image.pixels[static_cast<size_t>(pictureRow) * image.width];
        out.resize(width);
        size_t k = first;
#if defined(__SSE2__)
        for (; k + 4 <= end; k += 4) {
            const Column* c = &columns[k];
            const auto texel = [texels](int at) { return static_cast<int>(texels[at]); };
            const __m128i left = _mm_setr_epi32(texel(c[0].ix), texel(c[1].ix), texel(c[2].ix), texel(c[3].ix));
            const __m128i right = _mm_setr_epi32(texel(c[0].nx), texel(c[1].nx), texel(c[2].nx), texel(c[3].nx));
            const auto weights = [c](int at) { return static_cast<long long>(c[at].weights); };
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out.data() + k),
                Mix4(left, right, _mm_set_epi64x(weights(1), weights(0)), _mm_set_epi64x(weights(3), weights(2))));
        }
#endif
        for (; k < end; ++k) out[k] = Mix(texels[columns[k].ix], texels[columns[k].nx], columns[k].fx);
    };
    int upperAt = -1, lowerAt = -1;
    for (int y = box[1]; y < box[3]; ++y) {
        const float atY = inverse.Apply({box[0] + 0.5f, y + 0.5f}).y;
        if (atY < v0 || atY >= v1) continue;
        const float tv = std::clamp(atY - 0.5f, v0, static_cast<float>(lastY));
        const int iy = static_cast<int>(tv), ny = std::min(iy + 1, lastY);
        const uint32_t fy = static_cast<uint32_t>((tv - iy) * 256);
        if (iy == lowerAt) {
            std::swap(upperRow, lowerRow);
            std::swap(upperAt, lowerAt);
        }
        if (iy != upperAt) across(upperAt = iy, upperRow);
        if (ny != lowerAt) across(lowerAt = ny, lowerRow);
        mixed.resize(width);
        MixRows(upperRow.data() + first, lowerRow.data() + first, fy, mixed.data(), end - first);
        if (!factors.none) {
            for (size_t k = 0; k < end - first; ++k) mixed[k] = factors.Apply(mixed[k]);
        }
        sink(box[0] + static_cast<int>(first), y, mixed.data(), end - first);
    }
}

void SoftwareBlit::Premultiply(const Picture& picture, Premultiplied& out) {
    // Copies hold the old pixels and their keys say nothing of the picture's content, so they
    // would still be drawn after a change.
    out.copies.clear();
    out.pixels.resize(static_cast<size_t>(picture.Width()) * picture.Height());
    out.width = picture.Width();
    out.height = picture.Height();
    const uint8_t* rgba = picture.Pixels().data();
    for (size_t i = 0; i < out.pixels.size(); ++i, rgba += 4) {
        const uint32_t a = rgba[3];
        // Adding 127 rounds to the nearest: 3 at alpha 128 is 384 / 255, about 1.5, and becomes 2.
        // No channel comes out above its alpha.
        const auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
        out.pixels[i] = a << 24 | premultiply(rgba[0]) << 16 | premultiply(rgba[1]) << 8 | premultiply(rgba[2]);
    }
}

bool SoftwareBlit::CanDrawInto(const SDL_Surface& surface) {
    return surface.format->format == SDL_PIXELFORMAT_ARGB8888 || surface.format->format == SDL_PIXELFORMAT_RGB888;
}

void SoftwareBlit::Draw(SDL_Surface& target, const SDL_Rect& clip, const Premultiplied& image, const SDL_Rect& source,
                        const Transform2D& toScreen, Color tint) {
    const auto inverse = toScreen.Inverse();
    if (!inverse || source.w <= 0 || source.h <= 0 || tint.a <= 0) return;
    const Rect bounds = toScreen.Bounds({static_cast<float>(source.x), static_cast<float>(source.y),
                                         static_cast<float>(source.w), static_cast<float>(source.h)});
    // The whole draw on the target, and the part of it the clip lets through: a copy is of the
    // whole, so a frame that draws only its changed areas reuses it whatever they are.
    const int whole[4] = {std::max(0, static_cast<int>(std::floor(bounds.x))),
                          std::max(0, static_cast<int>(std::floor(bounds.y))),
                          std::min(target.w, static_cast<int>(std::ceil(bounds.x + bounds.width))),
                          std::min(target.h, static_cast<int>(std::ceil(bounds.y + bounds.height)))};
    const int box[4] = {std::max(clip.x, whole[0]), std::max(clip.y, whole[1]), std::min(clip.x + clip.w, whole[2]),
                        std::min(clip.y + clip.h, whole[3])};
    if (box[2] <= box[0] || box[3] <= box[1]) return;
    auto row = [&target](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + y * target.pitch);
    };
    ScreenCopy* copy = (whole[2] - whole[0]) * (whole[3] - whole[1]) >= kCopyArea
                           ? CopyFor(image, source, toScreen, tint, whole)
                           : nullptr;
    if (!copy) {
        Sample(image, source, *inverse, tint, box,
               [&](int x, int y, const uint32_t* pixels, size_t count) { BlendRow(row(y) + x, pixels, count); });
        return;
    }
    if (copy->pixels.empty()) FillCopy(*copy, image, source, *inverse, tint);
    CopyOut(*copy, box, row);
}

template <typename Row>
void SoftwareBlit::CopyOut(const ScreenCopy& copy, const int (&box)[4], Row&& row) {
    const int stride = copy.box[2] - copy.box[0], width = box[2] - box[0];
    for (int y = box[1]; y < box[3]; ++y) {
        const uint32_t* from =
            copy.pixels.data() + static_cast<size_t>(y - copy.box[1]) * stride + (box[0] - copy.box[0]);
        uint32_t* to = row(y) + box[0];
        if (copy.opaqueRows[static_cast<size_t>(y - copy.box[1])]) {
            std::copy(from, from + width, to);
        } else {
            BlendRow(to, from, static_cast<size_t>(width));
        }
    }
}

void SoftwareBlit::FillCopy(ScreenCopy& copy, const Premultiplied& image, const SDL_Rect& source,
                            const Transform2D& inverse, Color tint) {
    const int(&box)[4] = copy.box;
    const int width = box[2] - box[0];
    copy.pixels.assign(static_cast<size_t>(width) * (box[3] - box[1]), 0);
    Sample(image, source, inverse, tint, box, [&](int x, int y, const uint32_t* pixels, size_t count) {
        std::copy(pixels, pixels + count, copy.pixels.begin() + (y - box[1]) * width + (x - box[0]));
    });
    copy.opaqueRows.resize(static_cast<size_t>(box[3] - box[1]));
    for (size_t y = 0; y < copy.opaqueRows.size(); ++y) {
        const auto begin = copy.pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
        copy.opaqueRows[y] = std::all_of(begin, begin + width, [](uint32_t pixel) { return pixel >> 24 == 255; });
    }
}

// The copy of this very draw, once it has been seen before (null the first time, when only its
// key is noted); the oldest key gives way to a new one.
SoftwareBlit::ScreenCopy* SoftwareBlit::CopyFor(const Premultiplied& image, const SDL_Rect& source,
                                                const Transform2D& toScreen, Color tint, const int (&box)[4]) {
    const int from[4] = {source.x, source.y, source.w, source.h};
    for (auto& copy : image.copies) {
        // Compared exactly, so a picture that moves even slightly is filtered anew. The box
        // belongs to the key because a different clip changes which pixels were kept.
        if (SameMap(copy.toScreen, toScreen) && std::equal(from, from + 4, copy.source) && copy.tint == tint &&
            std::equal(box, box + 4, copy.box))
            return &copy;
    }
    // The order is that of first sight and a hit does not renew it: with eight keys held, a ninth
    // distinct draw drops the first.
    if (image.copies.size() >= kCopiesPerPicture) image.copies.erase(image.copies.begin());
    ScreenCopy key{toScreen, {from[0], from[1], from[2], from[3]}, tint, {box[0], box[1], box[2], box[3]}, {}, {}};
    image.copies.push_back(std::move(key));
    return nullptr;
}

}  // namespace host
