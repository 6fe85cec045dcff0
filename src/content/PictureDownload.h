#pragma once

#include <memory>
#include <string>

#include "host/core/Event.h"
#include "host/core/Routine.h"
#include "host/ui/Picture.h"

// Downloads a picture from an absolute address (no authorisation: content addresses are public).
class PictureDownload {
  public:
    struct Outcome {
        std::shared_ptr<host::Picture> picture;  // empty when the download failed
        std::string error;                       // why, when it failed
    };

    // The content managers' picture-delivered event: the id asked for and the picture.
    using Delivery = host::Event<std::string, std::shared_ptr<host::Picture>>;

    // A picture server that never answers is given up after this long.
    static constexpr int DefaultTimeoutSeconds = 15;

    // Fails when the download fails or takes longer than `timeoutSeconds`, or when the bytes are not
    // a PNG or JPEG image of a size this display can show (checked from the header, before any
    // decoding). The pixels are decoded off the frame.
    static host::RoutineOf<Outcome> Run(std::string url, int timeoutSeconds = DefaultTimeoutSeconds);
    // Downloads the picture and raises `event` with `id` and it, absent on failure (with the warning
    // "Download failed: " and why). Nothing is raised or logged when nobody listens.
    static host::Routine Deliver(std::string id, std::string url, Delivery& event);
};
