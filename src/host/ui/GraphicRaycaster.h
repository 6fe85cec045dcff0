#pragma once

#include "host/core/Behaviour.h"

namespace host {

// On a canvas: while enabled, the canvas's widgets take pointer input. Panels that must stop
// touches reaching anything behind them (a parent gate, a network notice) enable theirs while shown.
class GraphicRaycaster : public Behaviour {};

}  // namespace host
