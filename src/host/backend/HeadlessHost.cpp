#include "host/backend/HeadlessHost.h"

#include <chrono>
#include <thread>

#include "host/audio/Audio.h"
#include "host/net/WebRequest.h"

namespace host {

HeadlessHost::HeadlessHost(double step) : step(step) {
    AddFrameHook([](double) { WebClient::Pump(); });
    Audio::Reset();
    AddFrameHook([](double realDelta) { Audio::Advance(realDelta); });
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step(step);
}

void HeadlessHost::RunSeconds(double seconds) {
    int frames = static_cast<int>(seconds / step + 0.5);
    RunFrames(frames);
}

bool HeadlessHost::RunUntil(const std::function<bool()>& predicate, double maxSeconds) {
    for (double elapsed = 0; elapsed < maxSeconds; elapsed += step) {
        if (predicate()) return true;
        Step(step);
        if (WebClient::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return predicate();
}

bool HeadlessHost::RunUntilReal(const std::function<bool()>& predicate, double maxRealSeconds) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < maxRealSeconds) {
        if (predicate()) return true;
        Step(step);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return predicate();
}

}  // namespace host
