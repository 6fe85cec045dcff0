#pragma once

#include <vector>

#include "host/audio/AudioVoice.h"

namespace host {

class AudioSource;

// Sums every playing source into an output stream. Playback advances only as output is mixed,
// so a source's position follows the audio the device has been given.
class Mixer {
  public:
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    size_t SourceCount() const { return sources.size(); }

    // Overwrites `out` with `frames` interleaved frames of `channels` at `rate` Hz, clipped to -1..1.
    void Mix(float* out, int frames, int rate, int channels);

  private:
    void MixSource(AudioSource& source, float* out, int frames, int rate, int channels);
    // Adds one voice; false once a non-looping voice has played its last frame.
    static bool MixVoice(AudioVoice& voice, double step, float gain, float* out, int frames, int channels);

    std::vector<AudioSource*> sources;
};

}  // namespace host
