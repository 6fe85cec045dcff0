#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace host {

class Picture;

// Pictures of the screen as PNG files. A request is served after the frame it was made in has been
// drawn (in the window or offscreen alike): the backend reads the drawn pixels at once, and the
// picture is encoded and written on a thread of its own, so the frame never waits for the encoder.
// Each file appears whole or not at all.
class ScreenCapture {
  public:
    using Taken = std::function<void(std::shared_ptr<Picture> drawn)>;

    // `taken`, when given, gets the drawn picture on the main thread as soon as it is read (nullptr
    // when it cannot be), whether or not its file can be written; with no `file` it is kept only there.
    static void CaptureScreenshot(const std::filesystem::path& file, Taken taken = nullptr);
    // Requests waiting for the end of the frame.
    static bool Pending();
    // Requests waiting, or files still being written.
    static bool Busy();
    // The backend, once the frame is drawn: hands its pixels to every waiting request (nullptr when
    // they cannot be read, which fails the requests).
    static void Fulfil(std::shared_ptr<Picture> drawn);
    // Waits until every file taken so far is written.
    static void Flush();
};

}  // namespace host
