/*
 * Builds clips and copies interleaved samples in and out of them, treating the buffer as a ring.
 * Both factories share one shape check, and both copy methods turn a frame offset into a sample
 * index and then move contiguous spans until the caller's vector is used up.
 */
#include "host/audio/AudioClip.h"

#include <algorithm>

#include "host/core/Log.h"

namespace host {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || channels < 1 || frequency < 1) {
        Log::Error("AudioClip: invalid clip shape for " + name);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = frequency;
    // Widened first, so the product is not computed as an int.
    clip->data.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    // An empty clip is made first to have the shape checked, as the remainder taken below needs a
    // channel count above 0.
    auto clip = Create(std::move(name), 0, channels, frequency);
    if (!clip) return nullptr;
    // A trailing partial frame cannot be played or indexed per channel, so it is dropped.
    samples.resize(samples.size() - samples.size() % channels);
    clip->data = std::move(samples);
    return clip;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (out.empty()) return offsetSamples >= 0;
    if (offsetSamples < 0 || data.empty()) return false;
    // With 8 samples in stereo, frame 5 is sample 10 and wraps to 2; reading 8 then takes 6 from
    // there and 2 from the start.
    size_t index = (static_cast<size_t>(offsetSamples) * channels) % data.size();
    // Whole spans at a time, so a cut from a looping buffer is at most a few block copies.
    for (size_t done = 0; done < out.size();) {
        size_t span = std::min(out.size() - done, data.size() - index);
        std::copy_n(data.begin() + static_cast<long>(index), span, out.begin() + static_cast<long>(done));
        done += span;
        index = 0;
    }
    return true;
}

// Input longer than the clip goes round again and overwrites its own beginning.
bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (in.empty()) return offsetSamples >= 0;
    if (offsetSamples < 0 || data.empty()) return false;
    size_t index = (static_cast<size_t>(offsetSamples) * channels) % data.size();
    for (size_t done = 0; done < in.size();) {
        size_t span = std::min(in.size() - done, data.size() - index);
        std::copy_n(in.begin() + static_cast<long>(done), span, data.begin() + static_cast<long>(index));
        done += span;
        index = 0;
    }
    return true;
}

}  // namespace host
