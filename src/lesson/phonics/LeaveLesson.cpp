/*
 * Sends the home button and the back key to the parent gate and acts on its answer. Both
 * subscriptions are dropped on disable, so a later answer cannot reach this object.
 */
#include "lesson/phonics/LeaveLesson.h"

#include "lesson/phonics/PhonicsScene.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/voice/VOManager.h"
#include "lesson/widgets/OpenURL.h"
#include "ui/SwipeManager.h"

void LeaveLesson::OnEnable() {
    backKey = SwipeManager::OnReturnButtonDetected.Listen([this] { BackKey(); });
}

void LeaveLesson::OnDisable() {
    backKey.Reset();
    gateAnswer.Reset();
}

void LeaveLesson::HomeButton() {
    ParentGateManager::Ask(gateAnswer, [this](bool passed) { OnParentGateComplete(passed); }, "Lesson");
}

void LeaveLesson::BackKey() {
    // With no gate in the scene, the back key does what the home button does.
    auto* gate = ParentGateManager::instance;
    if (gate && gate->IsOpen()) {
        gate->StopPause();
    } else {
        HomeButton();
    }
}

void LeaveLesson::OnParentGateComplete(bool passed) {
    if (!passed) {
        // A pass without a lesson set does nothing.
        VOManager::PlayVO(OpenURL::FailedGateLine);
    } else if (lesson) {
        lesson->Leave();
    }
}
