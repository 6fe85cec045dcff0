#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/camera/CameraDevice.h"
#include "host/camera/FrameExchange.h"

struct _GstElement;
struct _GstBus;

namespace host {

// One playing GStreamer pipeline from a video source into memory: the source, conversion to RGBA
// at the feed's size, and an app sink whose frames land in a FrameExchange on the pipeline's own
// streaming thread. Destroying it stops the pipeline and waits for that thread.
class CameraPipeline {
  public:
    enum class Source { Camera, TestPattern };

    // GStreamer's camera sources ("Video/Source"); the first is taken to face the user, as a
    // computer's built-in camera does.
    static std::vector<CameraDevice> Devices();
    // Plays `source` (for a camera: the device of that name, "" the default one) at
    // width × height. nullptr with `error` set when it cannot start.
    static std::unique_ptr<CameraPipeline> Start(Source source, const std::string& deviceName, int width, int height,
                                                 int framesPerSecond, std::string& error);
    ~CameraPipeline();
    CameraPipeline(const CameraPipeline&) = delete;
    CameraPipeline& operator=(const CameraPipeline&) = delete;

    // What the pipeline reported since the last call when it failed or ended (never waits); empty
    // while it plays.
    std::string TakeFailure();
    FrameExchange& Frames() { return frames; }

  private:
    CameraPipeline() = default;
    static bool Initialise(std::string& error);
    // The source element with the pieces that feed it, added to the pipeline; the last one is returned.
    _GstElement* AddSource(Source source, const std::string& deviceName, int width, int height, int framesPerSecond,
                           std::string& error);
    bool AddSink(_GstElement* source, int width, int height, std::string& error);
    _GstElement* Add(const char* factory, std::string& error);

    _GstElement* pipeline = nullptr;
    _GstBus* bus = nullptr;
    FrameExchange frames;
};

}  // namespace host
