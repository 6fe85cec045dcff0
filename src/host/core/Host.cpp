/*
 * Runs the frame and guards the single current host. Step gathers the behaviours as plain pointers
 * after the frame hooks ran, so destruction waits until behaviours and routines are done with
 * them, and a pending scene load comes last.
 */
#include "host/core/Host.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/HostScoped.h"
#include "host/core/Log.h"
#include "host/core/RoutineScheduler.h"
#include "host/core/SceneManager.h"

namespace host {

Host::Host() {
    if (current) {
        Log::Error("Host: a second host was created while one exists");
        std::abort();
    }
    current = this;
    ResetProcessState();
}

Host::~Host() {
    ResetProcessState();
    current = nullptr;
}

Host& Host::Current() {
    if (!current) {
        Log::Error("Host: no host exists");
        std::abort();
    }
    return *current;
}

bool Host::Exists() { return current != nullptr; }

void Host::ResetProcessState() {
    // Objects go first, because their closing hooks still run and may use the routines and clock
    // reset below.
    HostObject::DestroyAll();
    RoutineScheduler::Reset();
    SceneManager::Reset();
    GameClock::Reset();
    HostScoped::ResetAll();
}

int Host::AddFrameHook(FrameHook hook) {
    int id = nextHookId++;
    hooks.emplace(id, std::move(hook));
    return id;
}

void Host::RemoveFrameHook(int id) { hooks.erase(id); }

void Host::Step(double realDelta) {
    GameClock::Advance(realDelta);
    // A copy, so hooks may add or remove hooks: one added now first runs next frame.
    auto hookSnapshot = hooks;
    for (auto& [id, hook] : hookSnapshot) hook(realDelta);

    auto behaviours = HostObject::RunnableBehaviours();
    auto byOrder = [](const Behaviour* a, const Behaviour* b) { return a->UpdateOrder() < b->UpdateOrder(); };
    if (!std::is_sorted(behaviours.begin(), behaviours.end(), byOrder)) {
        // Stable, so behaviours of equal order keep their order in the tree.
        std::stable_sort(behaviours.begin(), behaviours.end(), byOrder);
    }
    for (Behaviour* b : behaviours) {
        // Checked again for each one, since an earlier hook may have disabled or destroyed it.
        if (!b->started && b->IsActiveAndEnabled() && !b->destroyPending) {
            b->started = true;
            b->OnStart();
        }
    }
    for (Behaviour* b : behaviours) {
        if (b->started && b->IsActiveAndEnabled() && !b->destroyPending) b->OnFrame();
    }
    RoutineScheduler::ResumeReady();
    HostObject::DestroyPendingObjects();
    SceneManager::ProcessPendingLoad();
}

}  // namespace host
