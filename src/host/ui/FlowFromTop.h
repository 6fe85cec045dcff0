#pragma once

#include <vector>

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

class RectTransform;

// Keeps the children placed from the top of a card clear of one another when they grow. A form is
// laid out at its design sizes, but in a small window a control grows to stay a touch target, and
// then covered the label above it or the row below, and a text that wraps into more lines than
// its box was drawn over its neighbours. Children anchored to the top edge are taken in
// rows (those whose design spans overlap lie side by side). A row stays where it was designed
// unless the rows above have grown into its place; then it follows them, TightGap below (or its
// designed gap, if smaller), so a generous gap of the design takes up the growth before the card
// lengthens. A hidden row gives its room to the rows below it, and the card shortens (the repeated
// password's row while signing in). Children anchored otherwise are left where they are. Inner
// rows of their own (a label above its field) flow first.
class FlowFromTop : public Behaviour {
  public:
    static constexpr float TightGap = 14;  // canvas units

    void Arrange(float pixelsPerUnit);

  private:
    struct Placed {
        RectTransform* rect;
        float top;     // design distance of its top edge below the card's top, canvas units
        float height;  // design height
    };
    void Remember();
    std::vector<std::vector<Placed*>> Rows();

    std::vector<Placed> design;
    float designHeight = -1;
};

}  // namespace host
