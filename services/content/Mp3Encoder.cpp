#include "content/Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>

#include "host/core/Log.h"

namespace zibbo::services {
namespace {

using Encoder = std::unique_ptr<lame_global_flags, decltype(&lame_close)>;

// Speech needs little: 48 kbit/s mono keeps a short word well under 10 KB.
constexpr int bitRateKbps = 48;
constexpr int quality = 5;

Encoder OpenEncoder(int sampleRate) {
    Encoder encoder(lame_init(), &lame_close);
    if (!encoder) return encoder;
    lame_set_num_channels(encoder.get(), 1);
    lame_set_mode(encoder.get(), MONO);
    lame_set_in_samplerate(encoder.get(), sampleRate);
    lame_set_brate(encoder.get(), bitRateKbps);
    lame_set_quality(encoder.get(), quality);
    // The stream is written once, front to back: no VBR header frame to patch afterwards.
    lame_set_bWriteVbrTag(encoder.get(), 0);
    if (lame_init_params(encoder.get()) < 0) encoder.reset();
    return encoder;
}

}  // namespace

std::string Mp3Encoder::Encode(const std::vector<int16_t>& pcm, int sampleRate) {
    auto encoder = OpenEncoder(sampleRate);
    if (!encoder) {
        host::Log::Error("Content service: the MP3 encoder does not accept " + std::to_string(sampleRate) + " Hz");
        return {};
    }
    // LAME's documented worst case for one call, plus room for the final frames.
    std::string mp3(pcm.size() * 5 / 4 + 7200, '\0');
    auto* out = reinterpret_cast<unsigned char*>(mp3.data());
    std::vector<short> samples(pcm.begin(), pcm.end());
    int written = lame_encode_buffer(encoder.get(), samples.data(), samples.data(), static_cast<int>(samples.size()),
                                     out, static_cast<int>(mp3.size()));
    if (written < 0) {
        host::Log::Error("Content service: MP3 encoding failed (" + std::to_string(written) + ")");
        return {};
    }
    int flushed = lame_encode_flush(encoder.get(), out + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0) {
        host::Log::Error("Content service: MP3 encoding failed at the end (" + std::to_string(flushed) + ")");
        return {};
    }
    mp3.resize(static_cast<size_t>(written + flushed));
    return mp3;
}

}  // namespace zibbo::services
