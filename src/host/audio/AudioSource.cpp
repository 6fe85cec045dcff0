#include "host/audio/AudioSource.h"

#include <algorithm>

#include "host/audio/Audio.h"

namespace host {

AudioSource::AudioSource() {
    Audio::GetMixer().Add(this);
}

AudioSource::~AudioSource() {
    Audio::GetMixer().Remove(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    // Changing the clip of a playing source stops it, as the hosts this models do.
    if (mainPlaying) {
        voices.erase(voices.begin());
        mainPlaying = false;
    }
    clip = std::move(value);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float value) {
    pitch = std::clamp(value, 0.0f, MaxPitch);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (mainPlaying) voices.front().loop = value;
}

void AudioSource::Play() {
    if (mainPlaying) {
        voices.erase(voices.begin());
        mainPlaying = false;
    }
    if (!clip || clip->Samples() == 0) return;
    voices.insert(voices.begin(), AudioVoice{clip, 0, 1.0f, loop});
    mainPlaying = true;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || oneShot->Samples() == 0) return;
    voices.push_back(AudioVoice{std::move(oneShot), 0, std::max(volumeScale, 0.0f), false});
}

void AudioSource::Stop() {
    voices.clear();
    mainPlaying = false;
}

bool AudioSource::IsPlaying() const {
    return !voices.empty();
}

float AudioSource::Time() const {
    if (!mainPlaying) return 0.0f;
    const AudioVoice& voice = voices.front();
    return static_cast<float>(voice.position / voice.clip->Frequency());
}

}  // namespace host
