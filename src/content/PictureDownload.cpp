/*
 * Downloads and decodes a picture in a coroutine; Deliver awaits Run and turns its outcome into an
 * event.
 */
#include "content/PictureDownload.h"

#include "content/WebOutcome.h"
#include "host/core/Log.h"
#include "host/net/WebRequest.h"

host::RoutineOf<PictureDownload::Outcome> PictureDownload::Run(std::string url) {
    auto request = host::WebRequest::Get(url);
    request->Send();
    co_await *request;
    if (!WebOutcome::Succeeded(*request)) co_return Outcome{nullptr, WebOutcome::ErrorText(*request)};
    auto picture = host::Picture::Decode(request->Bytes());
    if (!picture) co_return Outcome{nullptr, "the answer is not a PNG or JPEG image"};
    co_return Outcome{std::move(picture), ""};
}

// The strings are taken by value so that they outlive the suspension; the event is a reference and
// must itself outlive the routine.
host::Routine PictureDownload::Deliver(std::string id, std::string url, Delivery& event) {
    Outcome download = co_await Run(std::move(url));
    // Counted after the download, so a listener that subscribed meanwhile is served.
    if (event.Count() == 0) co_return;
    if (!download.picture) host::Log::Warning("Download failed: " + download.error);
    event.Invoke(id, download.picture);
}
