#pragma once

#include <memory>
#include <string>

#include "host/core/Routine.h"
#include "host/ui/Picture.h"

// Downloads a picture from an absolute address (no authorisation: content addresses are public).
class PictureDownload {
  public:
    struct Outcome {
        std::shared_ptr<host::Picture> picture;  // empty when the download failed
        std::string error;                       // why, when it failed
    };

    // Fails when the download fails or the bytes are not a PNG or JPEG image.
    static host::RoutineOf<Outcome> Run(std::string url);
};
