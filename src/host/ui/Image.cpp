/*
 * Draws a picture, or a filled rectangle when there is none, in the tint left after state and
 * group alpha. Draw fits the target first, since the fitted width decides which resolution is
 * used.
 */
#include "host/ui/Image.h"

#include <algorithm>

namespace host {

void Image::SetPicture(std::shared_ptr<Picture> value, std::shared_ptr<Picture> hiRes) {
    picture = std::move(value);
    hiResPicture = std::move(hiRes);
    ++revision;
}

const std::shared_ptr<Picture>& Image::PictureFor(float drawnWidth) const {
    // The 5% margin keeps the normal picture near its own size: one 100 pixels wide gives way only
    // above 105.
    return hiResPicture && drawnWidth > picture->Width() * 1.05f ? hiResPicture : picture;
}

void Image::Draw(const DrawContext& context) {
    const Color tint = EffectiveColor(context.alpha);
    if (!picture) {
        context.renderer.FillRect(context.screenRect, tint);
        return;
    }
    host::Rect target = context.screenRect;
    if (preserveAspect && border.IsEmpty()) {
        // A 200x100 picture in a 100x100 rectangle gets fit 0.5 and is drawn 100x50, 25 pixels
        // down.
        const float fit = std::min(target.width / picture->Width(), target.height / picture->Height());
        const float w = picture->Width() * fit, h = picture->Height() * fit;
        target = {target.x + (target.width - w) / 2, target.y + (target.height - h) / 2, w, h};
    }
    const auto& drawn = PictureFor(target.width * context.renderer.Transform().ScaleX());
    context.renderer.DrawPicture(drawn, revision, target, tint, border, context.scale / pixelsPerUnit);
}

}  // namespace host
