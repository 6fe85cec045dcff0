/*
 * Sets up the mascot scene for the stage tests and gives them a picture of it, a made-up voice and
 * a way to play it. The constructor fills `stage` and `zibbo`, which are plain pointers this class
 * does not free. Tests assert `zibbo` first, since it stays null if the scene could not supply it.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/stage/Stage.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "host/util/Random.h"
#include "support/MascotScene.h"

// Zibbo from the packaged resources on a stage filling an 800 × 600 cream canvas, 480 units tall.
class StageTest : public ::testing::Test {
  protected:
    StageTest() {
        // Seeded before the scene is built, so random choices made during building repeat from run
        // to run too.
        host::Random::Seed(11);
        const auto scene = zibbo::testsupport::MascotScene::Build({800, 600}, {800, 600}, {0.5f, 0.06f}, 480);
        stage = scene.stage;
        zibbo = scene.zibbo;
    }

    // Draws the UI as it stands and runs no frame itself, so a test must run the host first to see
    // a change.
    std::shared_ptr<host::Picture> Draw(int width = 800, int height = 600) {
        host::OffscreenTarget target(width, height);
        host::UiSystem::Draw(target.Draw());
        return target.Capture();
    }

    // A voice-like test sound: a 180 Hz tone whose loudness rises and falls four times a second.
    static std::shared_ptr<host::AudioClip> Babble(float seconds, float loudness = 0.3f) {
        const int rate = 16000;
        std::vector<float> samples(static_cast<size_t>(seconds * rate));
        for (size_t i = 0; i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            // Swings between 0.10 and 1.0, so the sound never fades out fully. At 1/16 s the sine
            // is 1 and the tone reaches its peak, `loudness`; at 3/16 s it is down to a tenth of
            // that.
            const float syllables = 0.55f + 0.45f * std::sin(2 * 3.14159265f * 4 * t);
            samples[i] = loudness * syllables * std::sin(2 * 3.14159265f * 180 * t);
        }
        return host::AudioClip::FromSamples("babble", samples, 1, rate);
    }

    void Say(std::shared_ptr<host::AudioClip> clip) {
        zibbo->Voice().SetClip(std::move(clip));
        zibbo->Voice().Play();
    }

    // Made before the constructor body runs, so the host is there when the scene is built.
    host::HeadlessHost host;
    host::Stage* stage = nullptr;
    host::Figure* zibbo = nullptr;
};
