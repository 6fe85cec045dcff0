#include "host/ui/FlowFromTop.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace host {

namespace {

bool AnchoredAtTop(const RectTransform& rect) {
    return rect.anchorMin.y == 1 && rect.anchorMax.y == 1;
}

// Its top edge's distance below the parent's top, from where its pivot is placed.
float TopOf(const RectTransform& rect) {
    return -(rect.anchoredPosition.y + (1 - rect.pivot.y) * rect.sizeDelta.y);
}

// The height a text needs where it wraps into more lines than it has; 0 where it does not.
float WrappedHeight(const Text& text, const RectTransform& rect, float pixelsPerUnit) {
    if (!text.IsEnabled() || !text.wrap || pixelsPerUnit <= 0) return 0;
    const float wrapped = text.Height(rect.CanvasRect().width * pixelsPerUnit, pixelsPerUnit);
    return wrapped > text.Height(0, pixelsPerUnit) ? wrapped / pixelsPerUnit : 0;
}

// A child's size at this scale: its own flow, its own touch size, or for a text that wraps the
// lines it takes (never less than designed).
void Size(HostObject& child, float designHeight, float pixelsPerUnit) {
    if (auto* flow = child.GetComponent<FlowFromTop>(); flow && flow->IsEnabled()) flow->Arrange(pixelsPerUnit);
    auto* element = child.GetComponent<LayoutElement>();
    if (element && element->IsEnabled()) element->ApplyOwnSize(pixelsPerUnit);
    auto* text = child.GetComponent<Text>();
    auto* rect = child.GetComponent<RectTransform>();
    if (text && rect) rect->sizeDelta.y = std::max(designHeight, WrappedHeight(*text, *rect, pixelsPerUnit));
}

}  // namespace

void FlowFromTop::Remember() {
    if (designHeight >= 0) return;
    if (auto* own = Object().GetComponent<RectTransform>()) designHeight = own->sizeDelta.y;
    for (HostObject* child : Object().Children()) {
        auto* rect = child->GetComponent<RectTransform>();
        if (rect && AnchoredAtTop(*rect)) design.push_back({rect, TopOf(*rect), rect->sizeDelta.y});
    }
    std::stable_sort(design.begin(), design.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
}

std::vector<std::vector<FlowFromTop::Placed*>> FlowFromTop::Rows() {
    std::vector<std::vector<Placed*>> rows;
    float rowBottom = 0;
    for (Placed& placed : design) {
        if (rows.empty() || placed.top >= rowBottom) {
            rows.emplace_back();
            rowBottom = placed.top;
        }
        rows.back().push_back(&placed);
        rowBottom = std::max(rowBottom, placed.top + placed.height);
    }
    return rows;
}

void FlowFromTop::Arrange(float pixelsPerUnit) {
    Remember();
    float designBottom = 0, bottom = 0;  // of the rows above: as designed, and as placed now
    float hidden = 0;                    // the design room of hidden rows above
    for (const auto& row : Rows()) {
        const float designTop = row.front()->top;
        float rowDesignBottom = designTop;
        for (const Placed* placed : row) rowDesignBottom = std::max(rowDesignBottom, placed->top + placed->height);
        const bool shown = std::any_of(row.begin(), row.end(), [](const Placed* p) { return p->rect->Object().ActiveSelf(); });
        if (!shown) {
            hidden += rowDesignBottom - designBottom;
            designBottom = rowDesignBottom;
            continue;
        }
        // Where the rows above grew into this row's place, it follows them, closer than designed.
        const float gap = std::min(designTop - designBottom, TightGap);
        const float shift = std::max(designTop - hidden, bottom + gap) - designTop;
        for (Placed* placed : row) {
            if (!placed->rect->Object().ActiveSelf()) continue;
            Size(placed->rect->Object(), placed->height, pixelsPerUnit);
            RectTransform& rect = *placed->rect;
            const float top = placed->top + shift;
            rect.anchoredPosition.y = -top - (1 - rect.pivot.y) * rect.sizeDelta.y;
            bottom = std::max(bottom, top + rect.sizeDelta.y);
        }
        designBottom = rowDesignBottom;
    }
    auto* own = Object().GetComponent<RectTransform>();
    if (own && own->anchorMin.y == own->anchorMax.y) own->sizeDelta.y = designHeight + bottom - designBottom;
}

}  // namespace host
