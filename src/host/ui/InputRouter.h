#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "host/core/HostEvent.h"
#include "host/ui/Geometry.h"
#include "host/ui/Key.h"

namespace host {

class HostObject;
class ScrollRect;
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
//
// A press inside a scroll view becomes a drag of the view once it moves further than a small
// distance: the control it started on is then released without a click. Tab and Shift+Tab, and
// the arrow keys outside text fields, move the selection through the controls in drawing order
// (those covered by a panel above are skipped); Enter and Space work the selected control. A
// selected control that a panel has come to cover since loses the selection at the next key, so
// the keys never work what cannot be seen, and it shows no focus ring meanwhile.
class InputRouter {
  public:
    // A key that neither the selected control nor the navigation used (a digit typed at the parent
    // gate), raised as it goes down.
    static inline HostEvent<Key> OnKeyNotTaken;

    static void PointerDown(int id, Vec2 screenPoint);
    static void PointerMove(int id, Vec2 screenPoint);
    static void PointerUp(int id, Vec2 screenPoint);
    static void Wheel(Vec2 screenPoint, float notches);  // > 0: away from the user
    static void KeyDown(Key key, KeyModifiers modifiers = {});
    static void KeyUp(Key key);
    static void TextInput(std::string_view utf8);
    static void TextEditing(std::string_view composition, int cursor);

    // Held now, or pressed during the current frame.
    static bool GetKey(Key key);
    // Went down (up) during the current frame.
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // The pointers down in the current frame and those that ended in it.
    static std::vector<Touch> Touches();
    // Pressed and not yet released.
    static bool IsDown(int id);

    static Selectable* Selected() { return selected; }
    static void SetSelected(Selectable* selectable);
    // The selection was reached by keys, so it shows its focus look.
    static bool FocusVisible() { return focusVisible; }
    // Moves the selection to the next (or previous) control the keys can reach, wrapping around.
    static void Navigate(bool forward);
    static std::vector<Selectable*> NavigationOrder();
    // Usable, shown, and not under a panel: what Tab can reach.
    static bool Navigable(Selectable& selectable);
    // A focused text field wants text input (the backend shows its keyboard).
    static bool WantsTextInput();
    // How far a press inside a scroll view moves before it becomes a drag, in pixels.
    static float DragThreshold();
    // Called by a control or view that goes away.
    static void Forget(const Selectable* selectable);
    static void Forget(const ScrollRect* view);
    static void Reset();

  private:
    struct KeyState {
        bool held = false;
        long downFrame = -1;
        long upFrame = -1;
    };
    struct Pointer {
        Vec2 position;
        Vec2 start;
        long downFrame = 0;
        long upFrame = -1;  // -1 while held
        long movedFrame = -1;
        Selectable* pressed = nullptr;
        ScrollRect* scroller = nullptr;
        bool dragging = false;
    };
    static long EventFrame();
    static Selectable* HandlerAt(Vec2 screenPoint, bool throughMasks = false);
    static ScrollRect* ScrollerAt(Vec2 screenPoint);
    static void Hover(Selectable* now);
    static void MovePressed(Pointer& pointer, Vec2 screenPoint);
    // The viewport of the nearest scroll view holding `object`, nullptr outside one.
    static const HostObject* ViewportAround(const HostObject& object);
    // True when the key moved the selection or scrolled.
    static bool NavigationKey(Key key, KeyModifiers modifiers);
    static void ScrollIntoView(const Selectable& selectable);

    static inline std::map<Key, KeyState> keys;
    static inline std::map<int, Pointer> pointers;
    static inline Selectable* selected = nullptr;
    static inline Selectable* hovered = nullptr;
    static inline bool focusVisible = false;
    static inline std::optional<Vec2> mouse;  // where the mouse was last seen
};

}  // namespace host
