#pragma once

#include <memory>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioVoice.h"
#include "host/core/Behaviour.h"

namespace host {

// A component that plays clips through the process mixer. Pitch resamples: 2 plays an octave
// higher in half the time. The mixer advances playback as output is rendered each frame.
class AudioSource : public Behaviour {
  public:
    static constexpr float MaxPitch = 3.0f;

    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    void SetClip(std::shared_ptr<AudioClip> value);
    float Volume() const { return volume; }
    void SetVolume(float value);
    float Pitch() const { return pitch; }
    // Kept within 0..MaxPitch: the mixer only plays forwards.
    void SetPitch(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);

    // Plays the clip from its start, replacing the clip this source was playing.
    void Play();
    // Plays `oneShot` on top of whatever plays, at volume × this source's volume.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    // True while the clip or any one-shot still plays.
    bool IsPlaying() const;
    // Seconds into the clip that plays, 0 when stopped.
    float Time() const;
    // How loud the source sounds now (what a talking mouth follows): the RMS of the last
    // LevelWindowSeconds it played, at its volume, for the loudest of the clip and the one-shots;
    // 0 when silent, 1 for a full-scale square wave.
    float Level() const;
    static constexpr float LevelWindowSeconds = 0.05f;

  private:
    friend class Mixer;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    std::vector<AudioVoice> voices;  // the clip (when playing) and the one-shots
    bool mainPlaying = false;        // voices.front() is the clip
};

}  // namespace host
