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
// picture without ever waiting for the camera. Its pipeline is started and stopped on a camera
// thread too (GStreamer reads its plugins the first time, and stopping waits for its threads), so
// the frame waits for neither; the picture stays clear until the first frame. Where the camera
// cannot be opened or stops (none, refused, busy, unplugged) the feed shows a moving test pattern
// instead, and says so once a run.
class CameraFeed {
  public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int FramesPerSecond = 30;

    static std::vector<CameraDevice> Devices();
    // Reads GStreamer's plugins on the camera thread now, so the first feed does not wait for it.
    static void Prepare();

    // A feed of the camera named `deviceName` ("": the default camera); not playing yet.
    explicit CameraFeed(std::string deviceName = "");
    ~CameraFeed();
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    void Play();
    void Stop();
    // Playing or starting.
    bool IsPlaying() const;
    // Known once the first frame has been taken.
    bool IsTestPattern() const { return testPattern; }
    const std::string& DeviceName() const { return deviceName; }

    // Takes the newest frame into the picture; true when the picture changed since the last call.
    bool Update();
    // Transparent at the feed's size until the first frame arrives.
    const std::shared_ptr<Picture>& GetPicture() const { return picture; }
    // Frames the camera delivered since Play.
    long FramesDelivered() const;

  private:
    struct Starting;

    // Starts the camera, or the test pattern when `reason` says why the camera cannot play.
    void StartOnTheCameraThread(std::string reason = "");
    // Takes the pipeline the camera thread started, once it has.
    void TakeStarted();
    void StopOnTheCameraThread();

    std::string deviceName;
    std::shared_ptr<Starting> starting;  // a start under way on the camera thread
    std::unique_ptr<CameraPipeline> pipeline;
    std::shared_ptr<Picture> picture;
    std::vector<uint8_t> scratch;  // the buffer a frame is swapped through
    bool testPattern = false;
};

}  // namespace host
