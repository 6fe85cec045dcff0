#pragma once

#include <cstdint>
#include <memory>

#include "host/ui/Graphic.h"
#include "host/ui/Picture.h"
#include "host/ui/Renderer.h"

namespace host {

// A picture (or a plain colour when it has none) tinted by `color`. With a slice border the
// picture is drawn as a sliced frame whose corners keep their size.
class Image : public Graphic {
  public:
    SliceBorder border;
    float pixelsPerUnit = 1;  // picture pixels per canvas unit for the slice border
    bool preserveAspect = false;

    void SetPicture(std::shared_ptr<Picture> value);
    const std::shared_ptr<Picture>& GetPicture() const { return picture; }
    // Call after changing the picture's pixels in place (a camera frame) so they are uploaded again.
    void PictureChanged() { ++revision; }

    void Draw(const DrawContext& context) override;

  private:
    std::shared_ptr<Picture> picture;
    uint64_t revision = 0;
};

}  // namespace host
