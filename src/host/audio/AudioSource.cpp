/*
 * Keeps the list of voices that the mixer plays for one source. The clip's own voice, when it
 * plays, is at the front and `mainPlaying` says so; one-shots follow it. Code that adds or removes
 * the front voice must change the flag with it, since SetLoop and Time go by the flag alone. A
 * source is registered with the mixer for its whole lifetime.
 */
#include "host/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "host/audio/Audio.h"

namespace host {

namespace {

// The RMS over the voice's channels of the window that ends where it plays now.
float RecentRms(const AudioVoice& voice) {
    const AudioClip& clip = *voice.clip;
    const auto end = std::min(static_cast<size_t>(voice.position), static_cast<size_t>(clip.Samples()));
    // At 16000 Hz the window is 800 frames; just after the start it is shorter, and before any
    // frame has played the level is 0.
    const auto window = static_cast<size_t>(clip.Frequency() * AudioSource::LevelWindowSeconds);
    const size_t begin = end > window ? end - window : 0;
    if (end <= begin) return 0;
    const auto channels = static_cast<size_t>(clip.Channels());
    double sum = 0;
    for (size_t i = begin * channels; i < end * channels; ++i) sum += clip.Data()[i] * clip.Data()[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>((end - begin) * channels)));
}

}  // namespace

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
    // The voice holds its own copy of the flag, taken when it started.
    if (mainPlaying) voices.front().loop = value;
}

void AudioSource::Play() {
    if (mainPlaying) {
        voices.erase(voices.begin());
        mainPlaying = false;
    }
    // Checked after the old voice is removed, so playing with no clip still silences it; one-shots
    // go on.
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
    // Position counts clip frames, so 8000 at 16000 Hz is 0.5 s at any pitch.
    return static_cast<float>(voice.position / voice.clip->Frequency());
}

float AudioSource::Level() const {
    float loudest = 0;
    for (const AudioVoice& voice : voices) loudest = std::max(loudest, RecentRms(voice) * voice.volume * volume);
    return loudest;
}

}  // namespace host
