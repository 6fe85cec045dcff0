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

    // `hiRes`, when given, is the same picture at twice the size, drawn where the picture would be
    // magnified (high-density screens, a zoomed camera).
    void SetPicture(std::shared_ptr<Picture> value, std::shared_ptr<Picture> hiRes = nullptr);
    const std::shared_ptr<Picture>& GetPicture() const { return picture; }
    const std::shared_ptr<Picture>& GetHiResPicture() const { return hiResPicture; }
    // Call after changing the picture's pixels in place (a camera frame) so they are uploaded again.
    void PictureChanged() { ++revision; }

    void Draw(const DrawContext& context) override;

  private:
    const std::shared_ptr<Picture>& PictureFor(float drawnWidth) const;

    std::shared_ptr<Picture> picture;
    std::shared_ptr<Picture> hiResPicture;
    uint64_t revision = 0;
};

}  // namespace host
