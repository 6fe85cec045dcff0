#pragma once

namespace host {

// The keys the app reads. Escape is the platform's back key (Android's back button maps to it).
// SelectAll, Copy, Cut and Paste are the editing shortcuts, mapped by the backend from the
// platform's own chords (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and their Insert forms).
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
    Other
};

// Modifier keys held with a key press; shift extends a selection and reverses Tab.
struct KeyModifiers {
    bool shift = false;
};

}  // namespace host
