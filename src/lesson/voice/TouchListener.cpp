/*
 * When the first touch begins, OnFrame casts a ray and hands the collider it hits to a routine,
 * which follows that touch by its id from frame to frame. If the end is seen within timeoutPeriod
 * and the collider still exists, the TapReceiver of its object is called. Otherwise the routine
 * finishes silently.
 */
#include "lesson/voice/TouchListener.h"

#include <algorithm>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Camera.h"
#include "host/ui/Collider.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Physics.h"
#include "lesson/voice/TapReceiver.h"

void TouchListener::OnFrame() {
    const auto touches = host::InputRouter::Touches();
    if (touches.empty() || touches.front().phase != host::TouchPhase::Began) return;
    const host::Camera* camera = host::Camera::Main();
    if (!camera) return;
    auto hit = host::Physics::Raycast(camera->ScreenPointToRay(touches.front().position));
    if (hit) StartRoutine(_Watch(hit->collider, touches.front().id));
}

host::Routine TouchListener::_Watch(const host::Collider* target, int touchId) {
    const double start = host::GameClock::Time();
    co_await host::NextFrame{};
    // With the default 0.05 s, a touch begun at 10.00 and seen to end at 10.04 is a tap; by 10.06
    // the loop has stopped.
    while (host::GameClock::Time() - start < timeoutPeriod) {
        const auto touches = host::InputRouter::Touches();
        // Matching the id keeps the release of another finger from counting as this tap.
        const bool ended = !touches.empty() && touches.front().id == touchId &&
                           touches.front().phase == host::TouchPhase::Ended;
        if (ended) {
            if (IsLive(target)) SendTapped(target->Object());
            co_return;
        }
        co_await host::NextFrame{};
    }
}

// The object may have gone since the touch began; it is looked for, never touched, until found.
bool TouchListener::IsLive(const host::Collider* collider) {
    const auto live = host::HostObject::FindObjectsOfType<host::Collider>();
    return std::find(live.begin(), live.end(), collider) != live.end();
}

void TouchListener::SendTapped(host::HostObject& target) {
    if (auto* receiver = target.GetComponent<TapReceiver>()) receiver->OnTapped();
}
