#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "host/ui/Geometry.h"
#include "host/ui/Key.h"

namespace host {

class Selectable;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position;  // screen pixels, y down
    TouchPhase phase = TouchPhase::Began;
};

// Where pointer, touch, key and text input enter the toolkit. The backend (or a test) feeds
// events between frames; presses are dispatched to the widgets at once, and the per-frame key
// and touch state is read by behaviours in the next frame. The mouse is pointer 0; touches
// carry their finger id.
class InputRouter {
  public:
    static void PointerDown(int id, Vec2 screenPoint);
    static void PointerMove(int id, Vec2 screenPoint);
    static void PointerUp(int id, Vec2 screenPoint);
    static void KeyDown(Key key);
    static void KeyUp(Key key);
    static void TextInput(std::string_view utf8);

    // Held now, or pressed during the current frame.
    static bool GetKey(Key key);
    // Went down (up) during the current frame.
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // The pointers down in the current frame and those that ended in it.
    static std::vector<Touch> Touches();

    static Selectable* Selected() { return selected; }
    static void SetSelected(Selectable* selectable);
    // A focused text field wants text input (the backend shows its keyboard).
    static bool WantsTextInput();
    // A control with an open list takes the next press wherever it lands (nullptr: none).
    static void SetCapture(Selectable* selectable) { capture = selectable; }
    static void ReleaseCapture(const Selectable* selectable) {
        if (capture == selectable) capture = nullptr;
    }
    // Called by a control that goes away.
    static void Forget(const Selectable* selectable);
    static void Reset();

  private:
    struct KeyState {
        bool held = false;
        long downFrame = -1;
        long upFrame = -1;
    };
    struct Pointer {
        Vec2 position;
        Vec2 lastFramePosition;
        long downFrame = 0;
        long upFrame = -1;  // -1 while held
        long movedFrame = -1;
        Selectable* pressed = nullptr;
    };
    static long EventFrame();
    static Selectable* HandlerAt(Vec2 screenPoint);

    static inline std::map<Key, KeyState> keys;
    static inline std::map<int, Pointer> pointers;
    static inline Selectable* selected = nullptr;
    static inline Selectable* capture = nullptr;
};

}  // namespace host
