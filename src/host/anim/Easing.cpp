/*
 * Turns curve names into kinds through a constant table and evaluates a kind at a fraction of the
 * way. The out and in-out curves, apart from the bounce, are mirrored from an in curve as 1 - f(1
 * - t), so a change to Cube or BackIn changes its whole family. Nothing is kept between calls.
 */
#include "host/anim/Easing.h"

#include <array>
#include <utility>

namespace host {

namespace {

constexpr float kBack = 1.70158f;  // the usual overshoot of about 10 %

float Cube(float t) {
    return t * t * t;
}

// Dips below 0 before it climbs: at 0.5 it gives about -0.088.
float BackIn(float t) {
    return (kBack + 1) * Cube(t) - kBack * t * t;
}

float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    // Each piece meets the next at 1: at t = 1 / d the first gives 7.5625 / 7.5625 = 1 and the
    // second 0.25 + 0.75 = 1.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

constexpr std::array<std::pair<std::string_view, Easing::Kind>, 9> kNames{{
    {"linear", Easing::Kind::Linear},
    {"in", Easing::Kind::In},
    {"out", Easing::Kind::Out},
    {"inOut", Easing::Kind::InOut},
    {"backIn", Easing::Kind::BackIn},
    {"backOut", Easing::Kind::BackOut},
    {"backInOut", Easing::Kind::BackInOut},
    {"bounceOut", Easing::Kind::BounceOut},
    {"step", Easing::Kind::Step},
}};

}  // namespace

std::optional<Easing::Kind> Easing::Parse(std::string_view name) {
    for (const auto& [text, kind] : kNames) {
        if (text == name) return kind;
    }
    return std::nullopt;
}

float Easing::Apply(Kind kind, float t) {
    switch (kind) {
        case Kind::Linear:
            return t;
        case Kind::In:
            return Cube(t);
        case Kind::Out:
            return 1 - Cube(1 - t);
        case Kind::InOut:
            // Both halves give 0.5 at the middle, so the switch does not jump.
            return t < 0.5f ? 4 * Cube(t) : 1 - Cube(2 - 2 * t) / 2;
        case Kind::BackIn:
            return BackIn(t);
        case Kind::BackOut:
            return 1 - BackIn(1 - t);
        case Kind::BackInOut:
            return t < 0.5f ? BackIn(2 * t) / 2 : 1 - BackIn(2 - 2 * t) / 2;
        case Kind::BounceOut:
            return BounceOut(t);
        case Kind::Step:
            return t < 1 ? 0.0f : 1.0f;
    }
    return t;
}

}  // namespace host
