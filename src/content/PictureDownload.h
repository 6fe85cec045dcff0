#pragma once

#include <memory>
#include <string>

#include "host/core/Routine.h"
#include "host/ui/Picture.h"

// Downloads a picture from an absolute address (no authorisation: content addresses are public).
class PictureDownload {
  public:
    // Fills `picture`, or leaves it empty and fills `error` when the download fails or the bytes
    // are not a PNG or JPEG image.
    static host::Routine Run(std::string url, std::shared_ptr<host::Picture>& picture, std::string& error);
};
