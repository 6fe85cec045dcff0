/*
 * Renders the registered sources into one interleaved float buffer. Mix clears the buffer,
 * MixSource walks the voices of a source, and MixVoice adds the resampled and scaled frames of one
 * voice to what is already there. Read positions live in the voices and carry over between calls,
 * so consecutive buffers join without a gap. Sources are held as raw pointers and not owned: one
 * must be removed before it is destroyed.
 */
#include "host/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioSource.h"

namespace host {

namespace {

// The clip's value for output channel `outChannel`, linearly interpolated between two frames.
float FrameValue(const std::vector<float>& data, int clipChannels, size_t frame, size_t next, float frac,
                 int outChannel, int outChannels) {
    auto at = [&](size_t f, int c) { return data[f * clipChannels + c]; };
    auto lerp = [&](int c) { return at(frame, c) + (at(next, c) - at(frame, c)) * frac; };
    if (clipChannels == 1) return lerp(0);
    if (outChannels == 1) {
        float sum = 0;
        for (int c = 0; c < clipChannels; ++c) sum += lerp(c);
        return sum / clipChannels;
    }
    // Outputs beyond the clip's last channel repeat that channel: a stereo clip on four outputs
    // plays as 0, 1, 1, 1.
    return lerp(std::min(outChannel, clipChannels - 1));
}

}  // namespace

void Mixer::Add(AudioSource* source) {
    sources.push_back(source);
}

void Mixer::Remove(AudioSource* source) {
    std::erase(sources, source);
}

void Mixer::Mix(float* out, int frames, int rate, int channels) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    // The buffer is already silent here, and MixSource divides by the rate.
    if (rate <= 0) return;
    for (AudioSource* source : sources) MixSource(*source, out, frames, rate, channels);
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::MixSource(AudioSource& source, float* out, int frames, int rate, int channels) {
    for (size_t i = 0; i < source.voices.size();) {
        AudioVoice& voice = source.voices[i];
        // Clip frames to advance per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output
        // gives 0.5.
        double step = static_cast<double>(source.pitch) * voice.clip->Frequency() / rate;
        if (MixVoice(voice, step, voice.volume * source.volume, out, frames, channels)) {
            ++i;
            continue;
        }
        // While mainPlaying is set, voice 0 is the main one. The flag is cleared before the erase,
        // or the voice that slides into slot 0 would pass for it.
        if (i == 0 && source.mainPlaying) source.mainPlaying = false;
        source.voices.erase(source.voices.begin() + static_cast<long>(i));
    }
}

bool Mixer::MixVoice(AudioVoice& voice, double step, float gain, float* out, int frames, int channels) {
    const AudioClip& clip = *voice.clip;
    const auto length = static_cast<double>(clip.Samples());
    // An empty clip ends its voice even when looping; without this, lastFrame would wrap around
    // below zero.
    if (length == 0) return false;
    const auto lastFrame = static_cast<size_t>(length) - 1;
    for (int k = 0; k < frames; ++k) {
        if (voice.position >= length) {
            if (!voice.loop) return false;
            // The remainder keeps the fraction, so a loop stays in time: with 100 frames, position
            // 100.5 goes on at 0.5.
            voice.position = std::fmod(voice.position, length);
        }
        auto frame = static_cast<size_t>(voice.position);
        auto frac = static_cast<float>(voice.position - static_cast<double>(frame));
        size_t next = frame < lastFrame ? frame + 1 : (voice.loop ? 0 : frame);
        for (int c = 0; c < channels; ++c) {
            out[static_cast<size_t>(k) * channels + c] +=
                gain * FrameValue(clip.Data(), clip.Channels(), frame, next, frac, c, channels);
        }
        voice.position += step;
    }
    // A voice that has used up its clip is reported in this same call, not at the next mix.
    return voice.loop || voice.position < length;
}

}  // namespace host
