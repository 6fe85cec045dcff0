#pragma once

#include <cstdint>

#include "host/core/Behaviour.h"

namespace host {

// Fixes a behaviour type's place in the frame: each frame the behaviours start and run by ascending
// order, those of one order as the scene holds them; plain behaviours have order 0. A type states
// its order by deriving from ScriptOrder<n> instead of Behaviour (SetAutoFocus runs at 100, after
// the controls it focuses have had their frame).
template <int32_t order>
class ScriptOrder : public Behaviour {
  public:
    static constexpr int32_t Order = order;
    int32_t UpdateOrder() const final { return order; }
};

}  // namespace host
