/*
 * Presses, types into and reads widgets by path, sending input through InputRouter. Click, Press
 * and Type first go through Reach, which finds the widget and asks Obstacle whether a press at its
 * centre would land on it. Obstacle builds on Shown, which also brings the layout up to date
 * before a rectangle is read. Failures come back as a reason in DriverResult. Click, Press and
 * Release share one pointer, so only one press can be held at a time.
 */
#include "host/ui/UiDriver.h"

#include <array>
#include <utility>

#include "host/core/HostObject.h"
#include "host/core/TypeName.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Graphic.h"
#include "host/ui/Group.h"
#include "host/ui/InputField.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Markup.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

constexpr float kHidingAlpha = 0.5f;  // a cover at least this opaque hides what lies under it

// The nearest enabled control at or above the object, so a hit on a button's label counts as the
// button. A disabled one is passed over and the climb goes on; null in gives null out.
Selectable* ControlOf(const HostObject* object) {
    for (; object; object = object->Parent()) {
        if (auto* control = object->GetComponent<Selectable>(); control && control->IsEnabled()) return control;
    }
    return nullptr;
}

bool IsWithin(const HostObject* inner, const HostObject& outer) {
    for (; inner; inner = inner->Parent()) {
        if (inner == &outer) return true;
    }
    return false;
}

// Climbs to the top and keeps overwriting, so nested canvases yield the outermost.
const Canvas* RootCanvasOf(const HostObject& object) {
    const Canvas* root = nullptr;
    for (const HostObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

bool Shown(const HostObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!object.IsActive() || !canvas || !canvas->IsActiveAndEnabled()) return false;
    float alpha = 1;
    for (const HostObject* o = &object; o; o = o->Parent()) {
        const Group* group = o->GetComponent<Group>();
        if (!group || !group->IsEnabled()) continue;
        // Group alphas multiply up the tree, so 0.05 inside 0.1 gives 0.005 and counts as hidden.
        // A group that ignores its parents still counts itself.
        alpha *= group->alpha;
        if (group->ignoreParentGroups) break;
    }
    UiSystem::UpdateLayout();
    const Rect screen{0, 0, static_cast<float>(Canvas::ScreenWidth()), static_cast<float>(Canvas::ScreenHeight())};
    const Rect onScreen = UiSystem::ScreenRect(object).Intersect(screen);
    if (alpha <= 0.01f || onScreen.width <= 0 || onScreen.height <= 0) return false;
    // Hidden behind another canvas drawn over it (a fade more than half way, a full-screen panel).
    const Graphic* top = UiSystem::TopGraphicAt(onScreen.Center(), kHidingAlpha);
    // A cover on the same canvas does not count here; Obstacle finds that one by its hit test.
    // Only the centre of the visible part is probed.
    return !top || RootCanvasOf(top->Object()) == canvas || IsWithin(&top->Object(), object);
}

std::string Quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

// Why a press at the centre of `object` would not reach it, or "" when it would.
std::string Obstacle(const HostObject& object) {
    if (!Shown(object)) return Quoted(object.Path()) + " is not shown";
    const Vec2 centre = UiSystem::ScreenRect(object).Center();
    Graphic* hit = UiSystem::HitTest(centre);
    const HostObject* hitObject = hit ? &hit->Object() : nullptr;
    Selectable* target = ControlOf(&object);
    // With a control, whatever is hit must lead up to that same control; without one, the hit must
    // be the object or something inside it. A null hit fails both.
    const bool reached = target ? ControlOf(hitObject) == target : IsWithin(hitObject, object);
    if (!reached) {
        return Quoted(object.Path()) +
               (hitObject ? " is covered by " + Quoted(hitObject->Path()) : " takes no presses");
    }
    if (target && !target->IsInteractable()) return Quoted(object.Path()) + " is not usable now";
    return "";
}

}  // namespace

// object is set even when an obstacle is returned; it is null only when the path finds nothing.
DriverResult UiDriver::Reach(std::string_view path, HostObject*& object) {
    object = UiSystem::Find(path);
    if (!object) return {"no widget at " + Quoted(path)};
    return {Obstacle(*object)};
}

DriverResult UiDriver::Click(std::string_view path) {
    HostObject* object = nullptr;
    if (auto result = Reach(path, object); !result) return result;
    return Click(*object);
}

DriverResult UiDriver::Click(const HostObject& object) {
    if (std::string obstacle = Obstacle(object); !obstacle.empty()) return {obstacle};
    const Vec2 centre = UiSystem::ScreenRect(object).Center();
    InputRouter::PointerDown(Pointer, centre);
    InputRouter::PointerUp(Pointer, centre);
    return {};
}

DriverResult UiDriver::Press(std::string_view path) {
    HostObject* object = nullptr;
    if (auto result = Reach(path, object); !result) return result;
    InputRouter::PointerDown(Pointer, UiSystem::ScreenRect(*object).Center());
    return {};
}

// Makes no obstacle check, so a widget that was covered or disabled during the hold can still be
// released. The release lands at its present centre, not where the press was.
DriverResult UiDriver::Release(std::string_view path) {
    HostObject* object = UiSystem::Find(path);
    if (!object) return {"no widget at " + Quoted(path)};
    if (!InputRouter::IsDown(Pointer)) return {"nothing is pressed"};
    InputRouter::PointerUp(Pointer, UiSystem::ScreenRect(*object).Center());
    return {};
}

DriverResult UiDriver::Type(std::string_view path, std::string_view text) {
    HostObject* object = nullptr;
    if (auto result = Reach(path, object); !result) return result;
    // The result can be dropped because Reach has just passed the same check; whether focus landed
    // is asked next.
    Click(*object);
    if (!InputRouter::WantsTextInput()) return {Quoted(path) + " takes no text"};
    // Moves the caret so the text is added after what the field already holds.
    PressKey(Key::End);
    InputRouter::TextInput(text);
    return {};
}

DriverResult UiDriver::Wheel(std::string_view path, float notches) {
    HostObject* object = UiSystem::Find(path);
    if (!object) return {"no widget at " + Quoted(path)};
    // Being shown is enough, since a wheel turn does not need a widget that takes presses.
    if (!Shown(*object)) return {Quoted(path) + " is not shown"};
    InputRouter::Wheel(UiSystem::ScreenRect(*object).Center(), notches);
    return {};
}

void UiDriver::PressKey(Key key, KeyModifiers modifiers) {
    InputRouter::KeyDown(key, modifiers);
    InputRouter::KeyUp(key);
}

std::optional<Key> UiDriver::KeyNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Key>, 16> names{{
        {"escape", Key::Escape},
        {"back", Key::Escape},
        {"tab", Key::Tab},
        {"enter", Key::Return},
        {"return", Key::Return},
        {"space", Key::Space},
        {"up", Key::Up},
        {"down", Key::Down},
        {"left", Key::Left},
        {"right", Key::Right},
        {"home", Key::Home},
        {"end", Key::End},
        {"pageup", Key::PageUp},
        {"pagedown", Key::PageDown},
        {"backspace", Key::Backspace},
        {"delete", Key::Delete},
    }};
    for (const auto& [known, key] : names) {
        if (known == name) return key;
    }
    // "7" gives a digit key, while "10" gives nothing. The names above match only in exact lower
    // case.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Digit(name[0] - '0');
    return std::nullopt;
}

std::optional<std::string> UiDriver::TextOf(const HostObject& object) {
    // The field comes first because its placeholder is a label too, and a search of the children
    // could return that instead.
    if (const auto* field = object.GetComponent<InputField>()) return field->GetText();
    const Text* label = object.GetComponent<Text>();
    if (!label) {
        const auto* dropdown = object.GetComponent<Dropdown>();
        label = dropdown && dropdown->captionText ? dropdown->captionText : object.GetComponentInChildren<Text>();
    }
    if (!label) return std::nullopt;
    return label->richText ? Markup::Strip(label->text) : label->text;
}

DriverResult UiDriver::Expect(std::string_view path, std::string_view expected) {
    const HostObject* object = UiSystem::Find(path);
    if (!object) return {"no widget at " + Quoted(path)};
    const auto shown = TextOf(*object);
    if (!shown) return {Quoted(path) + " shows no text"};
    if (*shown != expected) return {Quoted(path) + " shows " + Quoted(*shown) + ", not " + Quoted(expected)};
    return {};
}

bool UiDriver::IsVisible(std::string_view path) {
    const HostObject* object = UiSystem::Find(path);
    return object && Shown(*object);
}

std::vector<std::string> UiDriver::WidgetLines() {
    std::vector<std::string> lines;
    UiSystem::UpdateLayout();
    for (Canvas* canvas : UiSystem::RootCanvases()) {
        std::vector<const HostObject*> stack{&canvas->Object()};
        while (!stack.empty()) {
            const HostObject* object = stack.back();
            stack.pop_back();
            if (!object->ActiveSelf()) continue;
            // Order matters: a button made by the factory carries an Image on the same object, and
            // asking for Graphic first would list it as an image.
            const Behaviour* kind = object->GetComponent<Selectable>();
            if (!kind) kind = object->GetComponent<ScrollRect>();
            if (!kind) kind = object->GetComponent<Graphic>();
            if (kind) {
                std::string name = TypeName(typeid(*kind));
                if (name.starts_with("host::")) name.erase(0, 6);
                const auto text = TextOf(*object);
                lines.push_back(object->Path() + "  " + name + (text ? " " + Quoted(*text) : ""));
            }
            const auto children = object->Children();
            // Pushed in reverse so the first child is popped first, which lists each parent before
            // its children and keeps their order.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    return lines;
}

}  // namespace host
