/*
 * Turns an address into a decoded picture in stages, each able to end with a null picture and a
 * reason, which Run returns to its awaiter and Deliver turns into a warning and an event.
 */
#include "content/PictureDownload.h"

#include "content/WebOutcome.h"
#include "host/core/Log.h"
#include "host/net/WebRequest.h"
#include "host/ui/PictureDecoding.h"

host::RoutineOf<PictureDownload::Outcome> PictureDownload::Run(std::string url, int timeoutSeconds) {
    auto request = host::WebRequest::Get(url);
    request->SetTimeout(timeoutSeconds);
    request->Send();
    co_await *request;
    if (!WebOutcome::Succeeded(*request)) co_return Outcome{nullptr, WebOutcome::ErrorText(*request)};
    int width = 0, height = 0;
    if (!host::Picture::ReadSize(request->Bytes(), width, height)) {
        co_return Outcome{nullptr, "the answer is not a PNG or JPEG image"};
    }
    if (!host::Picture::Allowed(width, height)) {
        co_return Outcome{nullptr, "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                                       " pixels, more than this display can show"};
    }
    auto decoding = host::PictureDecoding::Start(request->Bytes());
    co_await *decoding;
    auto picture = decoding->Result();
    // A readable header does not prove the rest intact, so decoding can still fail here.
    if (!picture) co_return Outcome{nullptr, "the picture does not decode"};
    co_return Outcome{std::move(picture), ""};
}

host::Routine PictureDownload::Deliver(std::string id, std::string url, Delivery& event) {
    Outcome download = co_await Run(std::move(url));
    // Counted only now, since listeners may come or go during the download; the event itself is
    // held by reference and must outlive it.
    if (event.Count() == 0) co_return;
    if (!download.picture) host::Log::Warning("Download failed: " + download.error);
    event.Invoke(id, download.picture);
}
