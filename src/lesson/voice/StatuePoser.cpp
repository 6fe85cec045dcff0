#include "lesson/voice/StatuePoser.h"

#include "host/anim/Animator.h"
#include "host/core/HostObject.h"
#include "host/util/Random.h"

void StatuePoser::OnEnable() {
    // Poses are given after the poser is added (its first enabling): nothing to strike yet.
    if (poses.empty()) return;
    auto* animator = Object().GetComponentInChildren<host::Animator>();
    if (!animator) return;
    const Pose& pose = host::Random::Pick(poses);
    animator->Play(pose.state, 0, pose.normalizedTime);
}
