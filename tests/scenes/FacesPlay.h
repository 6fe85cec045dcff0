#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/anim/Animator.h"
#include "host/backend/HeadlessHost.h"
#include "host/ui/UiDriver.h"
#include "lesson/faces/FunnyFaces.h"

// The faces game as a child plays it, for its own tests and the journey's.
namespace FacesPlay {

inline const std::string CameraButton = "FunnyFacesCanvas/CameraButton";
inline const std::string Next = "FunnyFacesCanvas/TopPanel/Next";

// Until the camera button pulses, inviting the press.
inline bool Inviting(host::HeadlessHost& host, const FunnyFaces& faces) {
    return host.RunUntil([&] { return faces.buttonAnimator->GetBool("Pulse"); }, 20);
}

// From the invitation to the polaroids: one press of the camera button.
inline void TakeBothPhotos(host::HeadlessHost& host, const FunnyFaces& faces) {
    ASSERT_TRUE(Inviting(host, faces));
    const auto pressed = host::UiDriver::Click(CameraButton);
    ASSERT_TRUE(pressed) << pressed.reason;
    // The photos are encoded in real time, which the virtual clock outruns.
    ASSERT_TRUE(host.RunUntilReal([&] { return faces.polaroidAnimator->GetBool("Show"); }, 60));
    host.RunSeconds(1);
}

}  // namespace FacesPlay
