#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// An RGBA8 image in memory (what the screens call a texture). Encode/decode via stb.
class Picture {
  public:
    // No picture has more pixels than this (64 MB decoded), nor a side longer than MaxSide(): a
    // picture's header is read first, and a larger one is refused before a pixel is decoded.
    static constexpr int64_t MaxPixels = 4096LL * 4096;

    static std::shared_ptr<Picture> Create(int width, int height);
    // PNG or JPEG bytes; nullptr when the bytes are not a decodable image, or one larger than allowed.
    static std::shared_ptr<Picture> Decode(const std::string& bytes);
    // The width and height a PNG or JPEG header gives; false when the bytes are no such image.
    static bool ReadSize(const std::string& bytes, int& width, int& height);
    // Whether a picture of that size may be decoded and drawn.
    static bool Allowed(int width, int height);
    // The longest side the display can draw (its texture limit; the window's renderer sets it).
    static int MaxSide();
    static void SetMaxSide(int side);
    // A PNG or JPEG file; nullptr when it cannot be read or its header is not an image's. Most packaged
    // pictures are never drawn (a figure's other mouths, every part at twice the size, the words of an
    // offline lesson), so the size comes from the header and the pixels are decoded the first time they
    // are asked for. A file whose body then does not decode gives transparent pixels and a warning.
    // That first ask changes the picture, so a loaded picture's pixels are asked for on one thread.
    static std::shared_ptr<Picture> Load(const std::string& path);

    int Width() const { return width; }
    int Height() const { return height; }
    std::vector<uint8_t>& Pixels() {
        DecodeIfDue();
        return pixels;
    }
    const std::vector<uint8_t>& Pixels() const {
        DecodeIfDue();
        return pixels;
    }

    // A renderer that could not make this picture's texture marks it: it is not tried again, and
    // whoever shows it can tell it will never be seen.
    void MarkUndrawable() const { undrawable = true; }
    bool IsDrawable() const { return !undrawable; }
    // Every pixel is fully opaque (a camera's frame): whoever fills the picture says so, and a
    // drawing may then skip what lies under it.
    bool IsOpaque() const { return opaque; }
    void SetOpaque(bool value) { opaque = value; }

    std::string EncodePng() const;
    std::string EncodeJpeg(int quality = 90) const;
    bool SavePng(const std::string& path) const;

  private:
    void DecodeIfDue() const {
        if (!encoded.empty()) DecodeEncoded();
    }
    void DecodeEncoded() const;

    int width = 0;
    int height = 0;
    bool opaque = false;
    // Decoded on first use: the file's bytes until then, and its path for a warning.
    mutable std::vector<uint8_t> pixels;
    mutable std::string encoded;
    mutable bool undrawable = false;
    std::string source;
};

}  // namespace host
