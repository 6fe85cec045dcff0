#include "lesson/phonics/RecordingLevel.h"

#include <algorithm>

#include "assessment/KYRecorder.h"
#include "host/core/GameClock.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "lesson/phonics/PhonicsScene.h"

namespace {

// How quickly the ring follows the voice: most of the way within a tenth of a second.
constexpr float kFollowRate = 20;

}  // namespace

void RecordingLevel::OnFrame() {
    if (!lesson || !ring) return;
    const bool recording = lesson->IsRecording();
    const float heard = recording ? KrelbyLabs::KYRecorder::Volume() : 0;
    level += (heard - level) * std::min(1.0f, kFollowRate * static_cast<float>(host::GameClock::DeltaTime()));
    ring->color.a = recording ? 1.0f : 0.0f;
    const float scale = quietScale + (loudScale - quietScale) * level;
    ring->Rect().localScale = {scale, scale};
}
