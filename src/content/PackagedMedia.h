#pragma once

#include <memory>
#include <string>

#include "host/audio/AudioClip.h"
#include "host/ui/Picture.h"

// Pictures and clips shipped with the app, looked up by resource path. A clip path may leave out
// its extension ("Audio/Phones/ck"): a WAV file is looked for first, then an MP3 file.
class PackagedMedia {
  public:
    // Absent when nothing is packaged under the path, or (with a warning) when the file does not decode.
    // While a picture is in use, the same one is handed out for its path.
    static std::shared_ptr<host::Picture> Picture(const std::string& path);
    static std::shared_ptr<host::AudioClip> Clip(const std::string& path);
};
