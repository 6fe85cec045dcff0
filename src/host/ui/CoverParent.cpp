/*
 * Resizes the widget each frame from its parent's current rectangle, so it follows a resized
 * window.
 */
#include "host/ui/CoverParent.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"

namespace host {

void CoverParent::OnFrame() {
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect || aspect <= 0) return;
    const Rect area = rect->ParentRect();
    // In a 1920 x 1080 parent at 4:3, the larger of 1920 and 1440 wins, giving 1920 x 1440.
    const float width = std::max(area.width, area.height * aspect);
    rect->Anchor({0.5f, 0.5f}, {0, 0}, {width, width / aspect});
}

}  // namespace host
