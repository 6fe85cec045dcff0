#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// An RGBA8 image in memory (what the screens call a texture). Encode/decode via stb.
class Picture {
  public:
    static std::shared_ptr<Picture> Create(int width, int height);
    // PNG or JPEG bytes; nullptr when the bytes are not a decodable image.
    static std::shared_ptr<Picture> Decode(const std::string& bytes);
    static std::shared_ptr<Picture> Load(const std::string& path);

    int Width() const { return width; }
    int Height() const { return height; }
    std::vector<uint8_t>& Pixels() { return pixels; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }

    std::string EncodePng() const;
    std::string EncodeJpeg(int quality = 90) const;
    bool SavePng(const std::string& path) const;

  private:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace host
