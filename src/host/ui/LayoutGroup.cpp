/*
 * Computes a row or column afresh on each Arrange call: it collects the children with their wanted
 * and minimum sizes, divides the length between them, and writes anchors, size and position to
 * each rectangle. With `fitContent` the group's own length is set first, because the box that the
 * children are placed in is read from that same rectangle.
 */
#include "host/ui/LayoutGroup.h"

#include <algorithm>
#include <numeric>

#include "host/core/HostObject.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/RectTransform.h"

namespace host {

namespace {

// Along and across the group's direction, so one algorithm serves rows and columns.
float Along(Vec2 v, bool row) {
    return row ? v.x : v.y;
}
float Across(Vec2 v, bool row) {
    return row ? v.y : v.x;
}

}  // namespace

std::vector<LayoutGroup::Item> LayoutGroup::Items(float pixelsPerUnit) {
    std::vector<Item> items;
    for (HostObject* child : Object().Children()) {
        auto* rect = child->GetComponent<RectTransform>();
        // Inactive children, and those without a rectangle, take neither room nor a gap.
        if (!child->ActiveSelf() || !rect) continue;
        auto* element = child->GetComponent<LayoutElement>();
        // The first layout remembers the size the screen gave the child, as what it wants.
        if (!element) element = &child->AddComponent<LayoutElement>();
        items.push_back({rect, element, element->Wanted(pixelsPerUnit), element->Minimum(pixelsPerUnit)});
    }
    return items;
}

// `room` is what remains after padding and gaps. With `fitContent` the wanted lengths come back
// unchanged.
std::vector<float> LayoutGroup::Lengths(const std::vector<Item>& items, float room) const {
    const bool row = direction == Direction::Row;
    std::vector<float> lengths;
    float wanted = 0, give = 0, flexible = 0;
    for (const Item& item : items) {
        lengths.push_back(Along(item.wanted, row));
        wanted += Along(item.wanted, row);
        give += Along(item.wanted, row) - Along(item.minimum, row);
        flexible += Along(item.element->flexible, row);
    }
    if (!fitContent && wanted > room) {
        // Each gives in proportion to what it can give, never below its minimum.
        const float share = give > 0 ? std::min(1.0f, (wanted - room) / give) : 0;
        for (size_t i = 0; i < items.size(); ++i) {
            lengths[i] -= (Along(items[i].wanted, row) - Along(items[i].minimum, row)) * share;
        }
    } else if (!fitContent && flexible > 0) {
        for (size_t i = 0; i < items.size(); ++i) {
            // With 100 to spare and flexible shares of 1 and 3, the children grow by 25 and 75.
            lengths[i] += (room - wanted) * Along(items[i].element->flexible, row) / flexible;
        }
    }
    return lengths;
}

void LayoutGroup::FitOwnLength(float total) {
    auto* own = Object().GetComponent<RectTransform>();
    if (!own) return;
    (direction == Direction::Row ? own->sizeDelta.x : own->sizeDelta.y) = total;
}

void LayoutGroup::Arrange(float pixelsPerUnit) {
    const bool row = direction == Direction::Row;
    const auto items = Items(pixelsPerUnit);
    // The empty case is kept apart because the unsigned size minus one would wrap to a huge count.
    const float gaps = items.empty() ? 0 : spacing * static_cast<float>(items.size() - 1);
    const float padAlong = row ? padding.left + padding.right : padding.top + padding.bottom;
    if (fitContent) {
        float total = padAlong + gaps;
        for (const Item& item : items) total += Along(item.wanted, row);
        FitOwnLength(total);
    }
    const auto* own = Object().GetComponent<RectTransform>();
    if (!own) return;
    const Rect box = own->CanvasRect();
    const float length = row ? box.width : box.height;
    const float breadth = (row ? box.height - padding.top - padding.bottom : box.width - padding.left - padding.right);
    const std::vector<float> lengths = Lengths(items, length - padAlong - gaps);
    const float used = std::accumulate(lengths.begin(), lengths.end(), 0.0f) + gaps;
    // With a length of 300, padding of 20 and 180 used, 100 is left, and an alignment of 0.5
    // starts the block 50 after the leading padding. Children that overflow start right at the
    // padding, since the spare room is not allowed below zero.
    float along = (row ? padding.left : padding.top) + std::max(0.0f, length - padAlong - used) * alignment;
    for (size_t i = 0; i < items.size(); ++i) {
        RectTransform& rect = *items[i].rect;
        const float across = stretchChildren ? breadth : std::min(Across(items[i].wanted, row), breadth);
        const float offset = (row ? padding.top : padding.left) + (breadth - across) * crossAlignment;
        // Offsets from the group's top-left corner, x right and y down.
        const float x = row ? along : offset, y = row ? offset : along;
        const float w = row ? lengths[i] : across, h = row ? across : lengths[i];
        // Both anchors go to the parent's top-left corner, where y points up, hence the minus sign
        // in the position. A child of 100 by 40 at x 10, y 20 with a central pivot gets (60, -40).
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.sizeDelta = {w, h};
        // The pivot stays where the widget has it, so its own scale and turn keep their centre.
        rect.anchoredPosition = {x + rect.pivot.x * w, -(y + (1 - rect.pivot.y) * h)};
        along += lengths[i] + spacing;
    }
}

}  // namespace host
