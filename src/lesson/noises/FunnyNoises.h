#pragma once

#include <string>
#include <vector>

#include "host/core/Behaviour.h"

namespace host {
class Animator;
class AudioSource;
class Button;
}  // namespace host

// The noises game: Zibbo makes a silly noise, the child copies it while the microphone records for
// a fixed time, the recording plays back, and a row of buttons plays it again, each at its own
// pitch. From the `playsBeforeHint`-th replay on Zibbo praises the child and Next pulses. Nothing of
// the recording is kept. A recording that fails (no microphone, a device that stops) gets the retry
// prompt and one more try, then a way on.
class FunnyNoises : public host::Behaviour {
  public:
    static constexpr const char* OutroScene = "PhonicsOutro";
    // A capture still running this long after its buffer should have filled has stopped.
    static constexpr double CaptureGrace = 0.5;

    host::Animator* playbackPanelAnimator = nullptr;
    host::Animator* nextButtonAnimator = nullptr;
    host::AudioSource* playbackSource = nullptr;
    std::vector<std::string> noisesAnimations;
    std::vector<std::string> reactionAnimations;
    float recordingLength = 6;
    int playsBeforeHint = 3;
    int playbackCount = 0;
    std::vector<host::Button*> playBackButtons;

    void Playback(float pitch);
    void NextButton();

  protected:
    void OnStart() override;
    void OnDisable() override;

  private:
    host::Routine _Start();
    // True when the child's recording is in `playbackSource`.
    host::RoutineOf<bool> _Record();
    host::RoutineOf<bool> _RecordWithRetry();
    host::Routine _Watch();
    void SetButtonsInteractable(bool value);
    void SetNextPulse(bool value);
};
