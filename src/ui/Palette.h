#pragma once

#include <vector>

#include "host/ui/Color.h"

// The app's colours, and which of them carry text on which: every such pair reads at 4.5:1 or
// better, so a label is clear to a young reader at arm's length and to a parent in sunlight.
struct Palette {
    static constexpr host::Color Cream{1.0f, 244 / 255.0f, 214 / 255.0f, 1};  // screen background
    static constexpr host::Color Paper{1, 1, 1, 1};                           // panels and fields
    static constexpr host::Color Ink{40 / 255.0f, 40 / 255.0f, 60 / 255.0f, 1};
    static constexpr host::Color Action{31 / 255.0f, 111 / 255.0f, 200 / 255.0f, 1};  // the one big button
    static constexpr host::Color OnAction{1, 1, 1, 1};
    static constexpr host::Color Warm{176 / 255.0f, 74 / 255.0f, 0, 1};  // the orange of praise, dark enough for text
    // A box to type or choose in, on paper.
    static constexpr host::Color Field{236 / 255.0f, 240 / 255.0f, 246 / 255.0f, 1};
    static constexpr host::Color Sunny{1.0f, 224 / 255.0f, 150 / 255.0f, 1};         // quiet buttons
    static constexpr host::Color Hint{107 / 255.0f, 107 / 255.0f, 107 / 255.0f, 1};  // a field's placeholder
    static constexpr host::Color Error{179 / 255.0f, 38 / 255.0f, 30 / 255.0f, 1};
    static constexpr host::Color Pass{24 / 255.0f, 120 / 255.0f, 60 / 255.0f, 1};  // a word read well enough

    struct TextPair {
        const char* name;
        host::Color text;
        host::Color background;
    };
    static std::vector<TextPair> TextPairs() {
        return {{"ink on cream", Ink, Cream},       {"warm on cream", Warm, Cream},
                {"ink on paper", Ink, Paper},       {"on-action on action", OnAction, Action},
                {"ink on sunny", Ink, Sunny},       {"hint on paper", Hint, Paper},
                {"error on cream", Error, Cream},   {"error on paper", Error, Paper},
                {"action on paper", Action, Paper}, {"pass on paper", Pass, Paper},
                {"warm on paper", Warm, Paper},     {"ink on field", Ink, Field},
                {"hint on field", Hint, Field}};
    }
};
