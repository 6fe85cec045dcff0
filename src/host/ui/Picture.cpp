#include "host/ui/Picture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string_view>

#include "host/core/Log.h"

namespace host {

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The Huffman tables of a JPEG are read here as the decoder reads them, to refuse a table that lists
// more than the 256 codes one holds: the stb decoder of Debian 12 writes such a table past its end
// (later releases refuse it), and pictures come from servers.
class JpegTables {
  public:
    explicit JpegTables(std::string_view jpeg) : bytes(jpeg) {}

    // The decoder's walk: the start marker, then segment after segment, each naming its length
    // (padding before a marker is skipped), and a scan's coded bytes after its header.
    bool AnyOverfull() {
        if (At(0) != 0xFF || NextMarker() != 0xD8) return false;  // not a JPEG
        for (int marker = NextMarker(); marker >= 0 && marker != 0xD9; marker = NextMarker()) {
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
            if (marker == 0xC4 && Overfull(at)) return true;
            at += static_cast<size_t>(At(at) << 8 | At(at + 1));
            if (marker == 0xDA) SkipCodedBytes();
        }
        return false;
    }

  private:
    std::string_view bytes;
    size_t at = 0;

    // A byte past the end reads as 0, as it does in the decoder.
    uint8_t At(size_t i) const { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; }

    // The marker at or after `at`, which then stands past it; -1 at the end.
    int NextMarker() {
        while (at < bytes.size() && At(at) != 0xFF) ++at;
        while (at < bytes.size() && At(at) == 0xFF) ++at;
        return at < bytes.size() ? At(at++) : -1;
    }

    // Coded bytes end at an FF followed by anything but a stuffed 00 or a restart marker.
    void SkipCodedBytes() {
        for (at = bytes.find('\xFF', at); at != std::string_view::npos; at = bytes.find('\xFF', at + 1)) {
            size_t next = at;
            while (At(next) == 0xFF && next < bytes.size()) ++next;
            const uint8_t follower = At(next);
            if (next < bytes.size() && follower != 0 && (follower < 0xD0 || follower > 0xD7)) return;
            at = next;
        }
        at = bytes.size();
    }

    // The tables of the segment whose length stands at `i`, read as the decoder reads them.
    bool Overfull(size_t i) const {
        int left = (At(i) << 8 | At(i + 1)) - 2;
        for (i += 2; left > 0 && i < bytes.size();) {
            const uint8_t kind = At(i++);
            if (kind >> 4 > 1 || (kind & 15) > 3) return false;  // the decoder refuses the segment
            int codes = 0;
            for (int length = 0; length < 16; ++length) codes += At(i++);
            if (codes > 256) return true;
            i += static_cast<size_t>(codes);
            left -= 17 + codes;
        }
        return false;
    }
};

// A common texture limit; the window's renderer sets its own. Decoding threads read it.
std::atomic<int>& MaxSideSetting() {
    static std::atomic<int> side = 8192;
    return side;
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

int Picture::MaxSide() {
    return MaxSideSetting();
}

void Picture::SetMaxSide(int side) {
    if (side > 0) MaxSideSetting() = side;
}

bool Picture::Allowed(int width, int height) {
    return width > 0 && height > 0 && width <= MaxSide() && height <= MaxSide() &&
           static_cast<int64_t>(width) * height <= MaxPixels;
}

bool Picture::ReadSize(const std::string& bytes, int& width, int& height) {
    int channels = 0;
    // The decoder reads the tables before the size, so they are checked before it is asked.
    return !bytes.empty() && !JpegTables(bytes).AnyOverfull() &&
           stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                 &width, &height, &channels) &&
           width > 0 && height > 0;
}

std::shared_ptr<Picture> Picture::Decode(const std::string& bytes) {
    int w = 0, h = 0, channels = 0;
    if (!ReadSize(bytes, w, h) || !Allowed(w, h)) return nullptr;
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
    int w = 0, h = 0;
    if (!ReadSize(bytes, w, h) || !Allowed(w, h)) {
        Log::Warning("Picture: not a PNG or JPEG image of a size that can be shown: " + path);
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
