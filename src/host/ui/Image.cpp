#include "host/ui/Image.h"

#include <algorithm>

namespace host {

void Image::SetPicture(std::shared_ptr<Picture> value) {
    picture = std::move(value);
    ++revision;
}

void Image::Draw(const DrawContext& context) {
    const Color tint = EffectiveColor(context.alpha);
    if (!picture) {
        context.renderer.FillRect(context.screenRect, tint);
        return;
    }
    host::Rect target = context.screenRect;
    if (preserveAspect && border.IsEmpty()) {
        const float fit = std::min(target.width / picture->Width(), target.height / picture->Height());
        const float w = picture->Width() * fit, h = picture->Height() * fit;
        target = {target.x + (target.width - w) / 2, target.y + (target.height - h) / 2, w, h};
    }
    context.renderer.DrawPicture(picture, revision, target, tint, border, context.scale / pixelsPerUnit);
}

}  // namespace host
