#pragma once

#include <cstdint>

// The seven sets as a flag mask: set k is 1 << k and holds phonics 6k to 6k + 5.
enum class SetId : int32_t {
    None = 0,
    satipn = 1,
    ckehrmd = 2,
    goulfb = 4,
    aijoaieeeor = 8,
    zwngvooooo = 16,
    yxchshthhth = 32,
    quouoiueerar = 64,
    All = 127,
};

constexpr SetId operator|(SetId a, SetId b) {
    return static_cast<SetId>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr SetId operator&(SetId a, SetId b) {
    return static_cast<SetId>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasAny(SetId mask, SetId flags) {
    return (mask & flags) != SetId::None;
}
