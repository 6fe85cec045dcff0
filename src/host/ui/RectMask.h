#pragma once

#include "host/core/Behaviour.h"

namespace host {

// Clips what lies below its object to the object's rectangle, for drawing and for the pointer:
// a scrolled-away row is neither seen nor pressed.
class RectMask : public Behaviour {};

}  // namespace host
