#pragma once

namespace host {

// The keys the app reads. Escape is the platform's back key (Android's back button maps to it).
// SelectAll, Copy, Cut and Paste are the editing shortcuts, mapped by the backend from the
// platform's own chords (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and their Insert forms). The digits, of
// the main keys or the number pad, follow each other, so Digit(n) is Digit0 + n.
enum class Key {
    Escape,
    Return,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Tab,
    Space,
    Up,
    Down,
    PageUp,
    PageDown,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Other
};

constexpr Key Digit(int n) {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + n);
}

// The digit a key types, or -1.
constexpr int DigitOf(Key key) {
    const int n = static_cast<int>(key) - static_cast<int>(Key::Digit0);
    return n >= 0 && n <= 9 ? n : -1;
}

// Modifier keys held with a key press; shift extends a selection and reverses Tab.
struct KeyModifiers {
    bool shift = false;
};

}  // namespace host
