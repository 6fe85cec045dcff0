#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/camera/CameraDevice.h"

namespace host {

class CameraPipeline;
class Picture;

// A camera's picture, frame by frame (what the screens call a camera texture). The camera runs on
// a thread of its own; Update, once a frame on the main thread, moves the newest frame into the
// picture without ever waiting for the camera. Where the camera cannot be opened or stops (none,
// refused, busy, unplugged) the feed shows a moving test pattern instead, and says so once a run.
class CameraFeed {
  public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int FramesPerSecond = 30;

    static std::vector<CameraDevice> Devices();

    // A feed of the camera named `deviceName` ("": the default camera); not playing yet.
    explicit CameraFeed(std::string deviceName = "");
    ~CameraFeed();
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    void Play();
    void Stop();
    bool IsPlaying() const;
    bool IsTestPattern() const { return testPattern; }
    const std::string& DeviceName() const { return deviceName; }

    // Takes the newest frame into the picture; true when the picture changed since the last call.
    bool Update();
    // Transparent at the feed's size until the first frame arrives.
    const std::shared_ptr<Picture>& GetPicture() const { return picture; }
    // Frames the camera delivered since Play.
    long FramesDelivered() const;

  private:
    void PlayTestPattern(const std::string& reason);

    std::string deviceName;
    std::unique_ptr<CameraPipeline> pipeline;
    std::shared_ptr<Picture> picture;
    std::vector<uint8_t> scratch;  // the buffer a frame is swapped through
    bool testPattern = false;
};

}  // namespace host
