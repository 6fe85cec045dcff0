#pragma once

#include <vector>

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

class LayoutElement;
class RectTransform;

// Places the active children of its object one after the other in a row or a column, inside its
// padding and `spacing` apart, so a screen keeps its order without overlaps in wide, short or
// portrait windows. Along the direction each child gets the size it wants (LayoutElement); when
// they do not fit they shrink towards their minimum in proportion to what each can give, and
// room to spare goes to the flexible children, or else places the block by `alignment`. Across,
// a child keeps the size it wants, never more than there is room for, or fills the room with
// `stretchChildren`. With `fitContent` the group's own length follows its children instead (the
// content of a scroll view); its anchors must then meet along the direction.
class LayoutGroup : public Behaviour {
  public:
    enum class Direction { Row, Column };
    struct Padding {
        float left = 0;
        float right = 0;
        float top = 0;
        float bottom = 0;
    };

    Direction direction = Direction::Column;
    Padding padding;
    float spacing = 0;
    float alignment = 0.5f;       // along: 0 the start (left, top), 1 the end
    float crossAlignment = 0.5f;  // across: 0 left or top, 1 right or bottom
    bool stretchChildren = false;
    bool fitContent = false;

    // Lays the children out at `pixelsPerUnit` screen pixels per canvas unit (for minimums in mm).
    void Arrange(float pixelsPerUnit);

  private:
    struct Item {
        RectTransform* rect;
        LayoutElement* element;
        Vec2 wanted;
        Vec2 minimum;
    };
    std::vector<Item> Items(float pixelsPerUnit);
    std::vector<float> Lengths(const std::vector<Item>& items, float room) const;
    void FitOwnLength(float total);
};

}  // namespace host
