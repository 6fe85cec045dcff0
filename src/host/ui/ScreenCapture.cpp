/*
 * Queues capture requests, hands them the drawn picture once a frame is finished, and encodes and
 * writes each file on its own thread. Requests wait in one list until Fulfil empties it; the
 * futures of started writes stay in another until Busy or Flush drops them. Neither list has a
 * lock, so these calls belong on one thread.
 */
#include "host/ui/ScreenCapture.h"

#include <chrono>
#include <future>
#include <vector>

#include "host/core/HostScoped.h"
#include "host/core/Log.h"
#include "host/ui/Picture.h"
#include "host/util/Paths.h"

namespace host {

namespace {

struct Request {
    std::filesystem::path file;
    ScreenCapture::Taken taken;
};

struct Captures {
    std::vector<Request> requests;
    std::vector<std::future<void>> writes;
};

Captures& State() {
    static Captures captures;
    // A run that ends lets its files finish and forgets requests no frame will serve.
    static const unsigned long reset = HostScoped::Register([] {
        ScreenCapture::Flush();
        captures.requests.clear();
    });
    (void)reset;
    return captures;
}

void Write(std::shared_ptr<Picture> picture, std::filesystem::path file) {
    const std::string png = picture->EncodePng();
    if (png.empty()) {
        Log::Error("Screen capture: cannot encode the picture for " + file.string());
        return;
    }
    // A failed write has said why (a full disk, a missing folder).
    if (!Paths::WriteFileAtomic(file, png)) return;
    Log::Info("Screen capture: written " + file.string());
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& file, Taken taken) {
    State().requests.push_back({file, std::move(taken)});
}

bool ScreenCapture::Pending() {
    return !State().requests.empty();
}

bool ScreenCapture::Busy() {
    auto& writes = State().writes;
    // A wait of zero seconds only asks whether the write has ended, so polling never blocks.
    std::erase_if(writes, [](const std::future<void>& write) {
        return write.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    return Pending() || !writes.empty();
}

void ScreenCapture::Fulfil(std::shared_ptr<Picture> picture) {
    auto& state = State();
    // Taken out first: a receiver may ask for the next capture.
    auto requests = std::move(state.requests);
    state.requests.clear();
    for (auto& request : requests) {
        if (request.taken) request.taken(picture);
        if (request.file.empty()) continue;
        if (!picture) {
            Log::Error("Screen capture: the drawn frame cannot be read for " + request.file.string());
            continue;
        }
        // The future is kept because one from std::async waits in its destructor for the task to
        // end, which would hold up the frame here. Receivers and writing threads share the one
        // picture, so its pixels must not change until the writes are done.
        state.writes.push_back(std::async(std::launch::async, Write, picture, std::move(request.file)));
    }
}

void ScreenCapture::Flush() {
    auto& writes = State().writes;
    for (auto& write : writes) write.wait();
    writes.clear();
}

}  // namespace host
