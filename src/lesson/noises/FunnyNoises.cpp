/*
 * Runs a copy-the-noise turn as a chain of coroutines. _Start speaks the lines, awaits
 * _RecordWithRetry, plays the clip that _Record left in playbackSource and then shows the replay
 * panel. From there Playback takes over: it locks the buttons and leaves _Watch to unlock them
 * once the sound and the reaction are over. The recorder is static and shared with other scenes,
 * so both NextButton and OnDisable stop it.
 */
#include "lesson/noises/FunnyNoises.h"

#include <cmath>

#include "assessment/KYRecorder.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"
#include "host/ui/Button.h"
#include "host/util/Random.h"
#include "lesson/voice/Paced.h"
#include "lesson/voice/VOManager.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "ui/SceneLoader.h"

using KrelbyLabs::KYRecorder;

namespace {

constexpr double kBeforeStart = 1;
constexpr double kBreath = 0.5;

// A move drawn from `moves`; none (no wait) when the scene gave none.
host::WaitSeconds MoveOneOf(const std::vector<std::string>& moves, const char* what) {
    if (moves.empty()) {
        host::Log::Warning(std::string("Funny noises: no ") + what + " to play; skipped");
        return {0};
    }
    return Paced::Move(host::Random::Pick(moves));
}

}  // namespace

void FunnyNoises::OnStart() {
    StartRoutine(_Start());
}

void FunnyNoises::OnDisable() {
    // However the scene is left, a recording still running ends with it.
    KYRecorder::StopRecording(0);
}

host::Routine FunnyNoises::_Start() {
    co_await host::WaitSeconds{kBeforeStart};
    co_await Paced::Say("ok lets make funny noises with Zibbo");
    co_await host::WaitSeconds{kBreath};
    co_await Paced::Say("are you ready Zibbo");
    co_await Paced::Move("nodding");
    co_await Paced::Say("can you copy Zibbo");
    co_await MoveOneOf(noisesAnimations, "noises");
    co_await Paced::Say("now its your turn");
    const bool recorded = co_await _RecordWithRetry();
    if (!recorded) {
        co_await Paced::Say("oh dear Zibbo didnt hear you ask an adult for help");
        // After two failed tries there is nothing to replay, so the panel stays closed and the
        // pulse on Next shows the way on.
        SetNextPulse(true);
        co_return;
    }
    if (playbackSource) {
        playbackSource->Play();
        co_await host::WaitWhile{[this] { return playbackSource->IsPlaying(); }};
    }
    co_await Paced::Say("wow your noises are even better than Zibbos");
    if (playbackPanelAnimator) playbackPanelAnimator->SetBool("Show", true);
    VOManager::PlayVO("press one of the buttons now to listen to your really silly voice");
}

host::RoutineOf<bool> FunnyNoises::_RecordWithRetry() {
    bool recorded = co_await _Record();
    if (!recorded) {
        co_await Paced::Say("oops Zibbo didnt hear you try again");
        recorded = co_await _Record();
    }
    co_return recorded;
}

host::RoutineOf<bool> FunnyNoises::_Record() {
    KYRecorder::StartRecording(false, recordingLength);
    // Without a buffer no capture began, so the try fails at once instead of listening for the
    // full length.
    if (!KYRecorder::recordingBuffer) co_return false;
    const double started = host::GameClock::Time();
    ZibboAnimationManager::Listen(true);
    co_await host::WaitSeconds{recordingLength};
    ZibboAnimationManager::Listen(false);
    // The capture ends by itself once its buffer (whole seconds) is full; one that runs on past that
    // has stopped hearing anything.
    const double full = std::ceil(recordingLength) + CaptureGrace;
    // With recordingLength 6 the limit is 6 + 0.5 = 6.5 seconds from the start. With 5.2 the
    // length rounds up to 6, so the limit is again 6.5, and this wait adds at most about 1.3 to
    // the 5.2 already spent.
    co_await host::WaitWhile{[&] { return KYRecorder::IsRecording() && host::GameClock::Time() - started < full; }};
    if (KYRecorder::IsRecording()) {
        host::Log::Warning("Funny noises: the microphone stopped giving sound; the recording is lost");
        // Stopped here so that the second try does not begin over a capture still running.
        KYRecorder::StopRecording(0);
        co_return false;
    }
    co_await Paced::Move("giggle");
    // Set on success only, so a failed try leaves the source's clip as it was.
    if (playbackSource) playbackSource->SetClip(KYRecorder::ExtractClipFromBuffer(0, 0));
    co_return true;
}

void FunnyNoises::Playback(float pitch) {
    if (!playbackSource || !playbackSource->Clip()) return;
    // Counted before _Watch compares it, so this replay is included: with playsBeforeHint at 3,
    // the third press already earns the praise.
    ++playbackCount;
    SetNextPulse(false);
    // A spoken line still under way would talk over the replay.
    VOManager::Stop();
    SetButtonsInteractable(false);
    playbackSource->SetPitch(pitch);
    playbackSource->Play();
    StartRoutine(_Watch());
}

host::Routine FunnyNoises::_Watch() {
    co_await host::WaitWhile{[this] { return playbackSource->IsPlaying(); }};
    co_await MoveOneOf(reactionAnimations, "reactions");
    if (playbackCount >= playsBeforeHint) {
        co_await host::WaitSeconds{VOManager::PlayPraise()};
        SetNextPulse(true);
    }
    // Unlocked last, so one press's sound, reaction and praise are over before the next press can
    // start another _Watch.
    SetButtonsInteractable(true);
}

void FunnyNoises::NextButton() {
    SetNextPulse(false);
    KYRecorder::StopRecording(0);
    SceneLoader::Instance().FadeToScene(OutroScene, host::Color::White());
}

void FunnyNoises::SetButtonsInteractable(bool value) {
    for (host::Button* button : playBackButtons) {
        if (button) button->SetInteractable(value);
    }
}

void FunnyNoises::SetNextPulse(bool value) {
    if (nextButtonAnimator) nextButtonAnimator->SetBool("Pulse", value);
}
