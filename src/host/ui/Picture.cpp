#include "host/ui/Picture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <iterator>

#include "host/core/Log.h"

namespace host {

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::shared_ptr<Picture> Picture::Create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return picture;
}

std::shared_ptr<Picture> Picture::Decode(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return nullptr;
    // Filled from the decoder's buffer, not zeroed first: a full-screen picture is 8 MB.
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return picture;
}

std::shared_ptr<Picture> Picture::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Picture: cannot open " + path);
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    const bool image = !bytes.empty() && stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                               static_cast<int>(bytes.size()), &w, &h, &channels);
    if (!image || w <= 0 || h <= 0) {
        Log::Warning("Picture: not a PNG or JPEG image: " + path);
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->encoded = std::move(bytes);
    picture->source = path;
    return picture;
}

void Picture::DecodeEncoded() const {
    const auto decoded = Decode(encoded);
    encoded.clear();
    encoded.shrink_to_fit();
    if (decoded && decoded->width == width && decoded->height == height) {
        pixels = std::move(decoded->pixels);
        return;
    }
    Log::Warning("Picture: " + source + " does not decode; drawn transparent");
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

std::string Picture::EncodePng() const {
    std::string out;
    if (Pixels().empty()) return out;
    stbi_write_png_to_func(AppendBytes, &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

std::string Picture::EncodeJpeg(int quality) const {
    std::string out;
    if (Pixels().empty()) return out;
    stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, pixels.data(), quality);
    return out;
}

bool Picture::SavePng(const std::string& path) const {
    const std::string bytes = EncodePng();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) Log::Warning("Picture: cannot write " + path);
    return static_cast<bool>(out);
}

}  // namespace host
