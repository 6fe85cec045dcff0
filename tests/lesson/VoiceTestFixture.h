#pragma once

#include <gtest/gtest.h>

#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/stage/Stage.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiFactory.h"
#include "host/util/Random.h"
#include "lesson/voice/ZibboAnimationManager.h"

// Zibbo from the packaged resources on a stage, driven by his animation manager, as the scenes
// set him up; the moves the tests play are listed by trigger.
class VoiceTest : public ::testing::Test {
  protected:
    VoiceTest() {
        host::Random::Seed(5);
        host::Canvas::SetScreenSize(800, 600);
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        canvas.referenceResolution = {800, 600};
        stage = &host::Stage::Create(canvas.Object());
        zibbo = stage->AddFigure("Mascot/Zibbo", {0.5f, 0.05f}, 480);
        if (!zibbo) return;
        manager = &zibbo->Object().AddComponent<ZibboAnimationManager>();
        manager->animations =
            ZibboAnimationManager::AnimationsOf(zibbo->GetAnimator(), {"hi", "clap", "yay", "yipee", "yeehaa", "nodding"});
    }

    host::HeadlessHost host;
    host::Stage* stage = nullptr;
    host::Figure* zibbo = nullptr;
    ZibboAnimationManager* manager = nullptr;
};
