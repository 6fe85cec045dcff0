#include "host/camera/CameraFeed.h"

#include "host/camera/CameraPipeline.h"
#include "host/core/HostScopedValue.h"
#include "host/core/Log.h"
#include "host/ui/Picture.h"

namespace host {

namespace {

HostScopedValue<bool> toldTestPattern{false};

}  // namespace

std::vector<CameraDevice> CameraFeed::Devices() {
    return CameraPipeline::Devices();
}

CameraFeed::CameraFeed(std::string name) : deviceName(std::move(name)), picture(Picture::Create(Width, Height)) {}

CameraFeed::~CameraFeed() = default;

void CameraFeed::Play() {
    if (pipeline) return;
    std::string error;
    pipeline = CameraPipeline::Start(CameraPipeline::Source::Camera, deviceName, Width, Height, FramesPerSecond, error);
    testPattern = false;
    if (!pipeline) PlayTestPattern(error);
}

void CameraFeed::PlayTestPattern(const std::string& reason) {
    pipeline.reset();
    testPattern = true;
    if (!toldTestPattern) {
        Log::Warning("Camera: no camera to show (" + reason + "); showing a moving test pattern instead");
        toldTestPattern = true;
    }
    std::string error;
    pipeline =
        CameraPipeline::Start(CameraPipeline::Source::TestPattern, "", Width, Height, FramesPerSecond, error);
    if (!pipeline) Log::Error("Camera: the test pattern cannot play either: " + error);
}

void CameraFeed::Stop() {
    pipeline.reset();
}

bool CameraFeed::IsPlaying() const {
    return pipeline != nullptr;
}

long CameraFeed::FramesDelivered() const {
    return pipeline ? pipeline->Frames().Published() : 0;
}

bool CameraFeed::Update() {
    if (!pipeline) return false;
    if (const std::string failure = pipeline->TakeFailure(); !failure.empty()) {
        if (testPattern) {
            Log::Error("Camera: the test pattern stopped: " + failure);
            pipeline.reset();
            return false;
        }
        PlayTestPattern(failure);
        if (!pipeline) return false;
    }
    int width = 0, height = 0;
    if (!pipeline->Frames().Take(scratch, width, height)) return false;
    if (picture->Width() != width || picture->Height() != height) picture = Picture::Create(width, height);
    picture->Pixels().swap(scratch);
    picture->SetOpaque(true);  // a camera's frames have no clear pixels
    return true;
}

}  // namespace host
