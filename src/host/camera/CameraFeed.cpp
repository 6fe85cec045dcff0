/*
 * Keeps a camera picture up to date while the slow work of starting and stopping pipelines runs on
 * one shared worker. Play queues a start whose result lands in a Starting block shared by the feed
 * and the job; Update collects it under that block's mutex and then swaps new frames into the
 * picture. A pipeline that fails is handed back to the worker and replaced by the test pattern.
 * The feed holds a start under way or a pipeline, not both.
 */
#include "host/camera/CameraFeed.h"

#include <mutex>

#include "host/camera/CameraPipeline.h"
#include "host/core/HostScopedValue.h"
#include "host/core/Log.h"
#include "host/ui/Picture.h"
#include "host/util/SerialWorker.h"

namespace host {

namespace {

HostScopedValue<bool> toldTestPattern{false};

// Starts and stops pipelines in order. Never destroyed: a stop handed to it as a scene ends runs
// after the feed is gone.
SerialWorker& CameraThread() {
    static SerialWorker* worker = new SerialWorker;
    return *worker;
}

}  // namespace

// What the camera thread hands back: the pipeline it started, and why the camera could not play.
struct CameraFeed::Starting {
    // Guards the fields below, which the job writes on the camera thread and the feed reads or
    // cancels on its own.
    std::mutex mutex;
    bool done = false;
    bool cancelled = false;  // the feed stopped meanwhile: the pipeline is stopped where it started
    bool testPattern = false;
    std::string reason;
    std::unique_ptr<CameraPipeline> pipeline;
};

std::vector<CameraDevice> CameraFeed::Devices() {
    return CameraPipeline::Devices();
}

void CameraFeed::Prepare() {
    CameraThread().Enqueue([] {
        CameraPipeline::Devices();
        return true;
    });
}

CameraFeed::CameraFeed(std::string name) : deviceName(std::move(name)), picture(Picture::Create(Width, Height)) {}

CameraFeed::~CameraFeed() { Stop(); }

void CameraFeed::Play() {
    if (pipeline || starting) return;
    StartOnTheCameraThread();
}

void CameraFeed::StartOnTheCameraThread(std::string reason) {
    auto state = starting = std::make_shared<Starting>();
    // Captures copies and the shared block, not the feed, so the job can outlive the feed. A
    // non-empty `reason` skips the camera and goes straight to the test pattern.
    CameraThread().Enqueue([state, name = deviceName, reason = std::move(reason)] {
        std::string error = reason;
        auto started = error.empty() ? CameraPipeline::Start(CameraPipeline::Source::Camera, name, Width, Height,
                                                             FramesPerSecond, error)
                                     : nullptr;
        const bool testPattern = !started;
        if (!started) {
            std::string failure;
            started = CameraPipeline::Start(CameraPipeline::Source::TestPattern, "", Width, Height, FramesPerSecond,
                                            failure);
            if (!started) error += "; the test pattern cannot play either: " + failure;
        }
        // Locked after the slow starts, so a feed that wants the mutex waits for a few moves at
        // most.
        std::lock_guard lock(state->mutex);
        if (state->cancelled) return true;  // the pipeline stops here, with `started`
        state->pipeline = std::move(started);
        state->testPattern = testPattern;
        state->reason = error;
        // Set even when neither source started, so TakeStarted can log the reason and end the
        // start.
        state->done = true;
        return true;
    });
}

void CameraFeed::TakeStarted() {
    if (!starting) return;
    std::lock_guard lock(starting->mutex);
    if (!starting->done) return;
    pipeline = std::move(starting->pipeline);
    testPattern = starting->testPattern;
    if (testPattern && !toldTestPattern) {
        Log::Warning("Camera: no camera to show (" + starting->reason + "); showing a moving test pattern instead");
        toldTestPattern = true;
    }
    if (!pipeline) Log::Error("Camera: " + starting->reason);
    starting.reset();
}

// If the job has finished, its pipeline is taken here and queued for stopping; if not, the job
// finds `cancelled` and drops the pipeline itself.
void CameraFeed::Stop() {
    if (starting) {
        std::lock_guard lock(starting->mutex);
        starting->cancelled = true;
        pipeline = std::move(starting->pipeline);
    }
    starting.reset();
    StopOnTheCameraThread();
}

void CameraFeed::StopOnTheCameraThread() {
    if (!pipeline) return;
    // A shared_ptr keeps the lambda copyable, which a captured unique_ptr would not. The reset
    // destroys the pipeline inside the job, on the camera thread.
    CameraThread().Enqueue([stopping = std::shared_ptr<CameraPipeline>(std::move(pipeline))]() mutable {
        stopping.reset();
        return true;
    });
}

bool CameraFeed::IsPlaying() const {
    return pipeline != nullptr || starting != nullptr;
}

long CameraFeed::FramesDelivered() const {
    return pipeline ? pipeline->Frames().Published() : 0;
}

bool CameraFeed::Update() {
    TakeStarted();
    if (!pipeline) return false;
    if (const std::string failure = pipeline->TakeFailure(); !failure.empty()) {
        // A failed test pattern has nothing to fall back on, so the feed stops playing until Play
        // is called again.
        if (testPattern) {
            Log::Error("Camera: the test pattern stopped: " + failure);
            StopOnTheCameraThread();
            return false;
        }
        // Queued before the new start, so the worker lets go of the failed camera first; it also
        // empties `pipeline`.
        StopOnTheCameraThread();
        StartOnTheCameraThread(failure);
        return false;
    }
    int width = 0, height = 0;
    if (!pipeline->Frames().Take(scratch, width, height)) return false;
    // This makes a new Picture object, so a holder of the old pointer must call GetPicture again
    // to see later frames.
    if (picture->Width() != width || picture->Height() != height) picture = Picture::Create(width, height);
    // Swapping avoids copying the pixels and leaves the previous frame's buffer in `scratch` for
    // the next Take.
    picture->Pixels().swap(scratch);
    picture->SetOpaque(true);  // a camera's frames have no clear pixels
    return true;
}

}  // namespace host
