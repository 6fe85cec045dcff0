#pragma once

namespace host {

// The keys the app reads. Escape is the platform's back key (Android's back button maps to it).
enum class Key { Escape, Return, Backspace, Delete, Left, Right, Home, End, Tab, Space, Up, Down, Other };

}  // namespace host
