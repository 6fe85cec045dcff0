#include "host/backend/HeadlessHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/audio/Audio.h"
#include "host/backend/FontMetrics.h"
#include "host/backend/OffscreenTarget.h"
#include "host/net/WebRequest.h"
#include "host/ui/Canvas.h"
#include "host/ui/ScreenCapture.h"
#include "host/ui/UiSystem.h"
#include "host/util/DurableWriter.h"

namespace host {

HeadlessHost::HeadlessHost(double step) : step(step) {
    FontMetrics::InstallShared();
    AddFrameHook([](double) { WebClient::Pump(); });
    AddFrameHook([](double) { DurableWriter::Pump(); });
    Audio::Reset();
    AddFrameHook([](double realDelta) { Audio::Advance(realDelta); });
}

// Defined here, where OffscreenTarget is a complete type, as deleting it through the unique_ptr
// requires.
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Frame() {
    const auto start = std::chrono::steady_clock::now();
    // On the virtual clock the disk takes no time: what was asked to be written before a frame is
    // answered in it, and what it asked for is on disk when it ends, so every run goes the same.
    DurableWriter::Flush();
    Step(step);
    DurableWriter::Flush();
    if (ScreenCapture::Pending()) Capture();
    if (frameWatcher) frameWatcher(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void HeadlessHost::Capture() {
    const int width = Canvas::ScreenWidth(), height = Canvas::ScreenHeight();
    // The target is kept between captures and rebuilt only when it is unusable or the screen size
    // has changed.
    if (!offscreen || !offscreen->IsValid() || offscreen->Draw().Width() != width ||
        offscreen->Draw().Height() != height) {
        offscreen = std::make_unique<OffscreenTarget>(width, height);
    }
    if (!offscreen->IsValid()) {
        // The request is answered even without a target, with nullptr, rather than left waiting.
        ScreenCapture::Fulfil(nullptr);
        return;
    }
    UiSystem::Draw(offscreen->Draw());
    ScreenCapture::Fulfil(offscreen->Capture());
}

void HeadlessHost::RunFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) Frame();
}

long long HeadlessHost::FramesIn(double seconds) const {
    // Past this a count of frames would not fit, and the run would never end anyway.
    constexpr double longest = 1e15;
    // Rounds to the nearest frame, so a quotient just under 50 still gives 50; 0.05 seconds at a
    // step of 0.02 is about 2.5 frames and gives 2 or 3. Zero, negative, infinite and NaN times
    // give no frames.
    return std::isfinite(seconds) && seconds > 0 ? std::llround(std::min(seconds / step, longest)) : 0;
}

void HeadlessHost::RunSeconds(double seconds) {
    RunFrames(FramesIn(seconds));
}

bool HeadlessHost::RunUntil(const std::function<bool()>& predicate, double maxSeconds) {
    // The predicate is tested before each frame and once more at the end, so a limit of 0 still
    // tests it once without running a frame.
    for (double elapsed = 0; elapsed < maxSeconds; elapsed += step) {
        if (predicate()) return true;
        Frame();
        // Transfers need real time while simulated frames may fly past; this short wait gives them
        // some and is not counted in elapsed.
        if (WebClient::ActiveCount() > 0) WebClient::Wait(0.0002);
    }
    return predicate();
}

bool HeadlessHost::RunUntilReal(const std::function<bool()>& predicate, double maxRealSeconds) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < maxRealSeconds) {
        if (predicate()) return true;
        Frame();
        // A frame that finished the job is not followed by a wait.
        if (!predicate()) WebClient::Wait(0.0005);
    }
    return predicate();
}

}  // namespace host
