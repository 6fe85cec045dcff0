/*
 * Maps property names from clips to plain function pairs that read and write one float of a
 * component. Channels splits a property into its numbers, and Bind looks one of those up in the
 * table and ties it to an object's component. The resulting access keeps an untyped raw pointer,
 * so it may be used only while that component lives.
 */
#include "host/anim/AnimatedProperty.h"

#include <array>
#include <cmath>

#include "host/anim/Camera2D.h"
#include "host/core/HostObject.h"
#include "host/ui/Graphic.h"
#include "host/ui/Group.h"
#include "host/ui/RectTransform.h"

namespace host {

namespace {

using Getter = float (*)(void*);
using Setter = void (*)(void*, float);

// The cast is unchecked: C must be the type whose pointer On stored, which holds as long as each
// table entry names one component type throughout.
template <typename C>
C& As(void* component) {
    return *static_cast<C*>(component);
}

// The getter and setter are lambdas without captures, which convert to plain function pointers;
// they get the component as their argument instead.
template <typename C>
std::optional<PropertyAccess> On(HostObject& object, Getter get, Setter set, bool discrete = false) {
    C* component = object.GetComponent<C>();
    if (!component) return std::nullopt;
    return PropertyAccess{component, get, set, discrete};
}

// The choice between Group and Graphic is made once, at binding. An access already bound to the
// graphic does not switch when a Group is added later.
std::optional<PropertyAccess> Alpha(HostObject& object) {
    if (object.GetComponent<Group>()) {
        return On<Group>(
            object, [](void* c) { return As<Group>(c).alpha; }, [](void* c, float v) { As<Group>(c).alpha = v; });
    }
    return On<Graphic>(
        object, [](void* c) { return As<Graphic>(c).color.a; }, [](void* c, float v) { As<Graphic>(c).color.a = v; });
}

struct Channel {
    std::string_view name;
    std::optional<PropertyAccess> (*bind)(HostObject&);
};

// The array size must follow the entries: a surplus entry does not compile, while a missing one
// leaves an element with an empty name and a null bind function.
const std::array<Channel, 12> kChannels{{
    {"x",
     [](HostObject& o) {
         return On<RectTransform>(
             o, [](void* c) { return As<RectTransform>(c).anchoredPosition.x; },
             [](void* c, float v) { As<RectTransform>(c).anchoredPosition.x = v; });
     }},
    {"y",
     [](HostObject& o) {
         return On<RectTransform>(
             o, [](void* c) { return As<RectTransform>(c).anchoredPosition.y; },
             [](void* c, float v) { As<RectTransform>(c).anchoredPosition.y = v; });
     }},
    {"scaleX",
     [](HostObject& o) {
         return On<RectTransform>(
             o, [](void* c) { return As<RectTransform>(c).localScale.x; },
             [](void* c, float v) { As<RectTransform>(c).localScale.x = v; });
     }},
    {"scaleY",
     [](HostObject& o) {
         return On<RectTransform>(
             o, [](void* c) { return As<RectTransform>(c).localScale.y; },
             [](void* c, float v) { As<RectTransform>(c).localScale.y = v; });
     }},
    {"rotation",
     [](HostObject& o) {
         return On<RectTransform>(
             o, [](void* c) { return As<RectTransform>(c).rotation; },
             [](void* c, float v) { As<RectTransform>(c).rotation = v; });
     }},
    {"alpha", Alpha},
    {"tintR",
     [](HostObject& o) {
         return On<Graphic>(
             o, [](void* c) { return As<Graphic>(c).color.r; }, [](void* c, float v) { As<Graphic>(c).color.r = v; });
     }},
    {"tintG",
     [](HostObject& o) {
         return On<Graphic>(
             o, [](void* c) { return As<Graphic>(c).color.g; }, [](void* c, float v) { As<Graphic>(c).color.g = v; });
     }},
    {"tintB",
     [](HostObject& o) {
         return On<Graphic>(
             o, [](void* c) { return As<Graphic>(c).color.b; }, [](void* c, float v) { As<Graphic>(c).color.b = v; });
     }},
    {"zoom",
     [](HostObject& o) {
         return On<Camera2D>(
             o, [](void* c) { return As<Camera2D>(c).zoom; },
             [](void* c, float v) {
                 As<Camera2D>(c).zoom = v;
                 // The camera setters store the field and then call Apply, unlike the widget
                 // setters, which only store.
                 As<Camera2D>(c).Apply();
             });
     }},
    {"follow",
     [](HostObject& o) {
         return On<Camera2D>(
             o, [](void* c) { return As<Camera2D>(c).follow; },
             [](void* c, float v) {
                 As<Camera2D>(c).follow = v;
                 As<Camera2D>(c).Apply();
             });
     }},
    {"target",
     [](HostObject& o) {
         // The index travels as a float like every other channel, and is marked discrete so that a
         // fade between states switches it instead of blending.
         return On<Camera2D>(
             o, [](void* c) { return static_cast<float>(As<Camera2D>(c).target); },
             [](void* c, float v) {
                 // Rounds to the nearest whole index, so 1.6 selects 2 rather than being cut to 1.
                 As<Camera2D>(c).target = static_cast<int>(std::lround(v));
                 As<Camera2D>(c).Apply();
             },
             true);
     }},
}};

}  // namespace

// A single axis such as "scaleX" is accepted as a property of its own, because it matches a table
// entry.
std::vector<std::string> AnimatedProperty::Channels(std::string_view property) {
    if (property == "scale") return {"scaleX", "scaleY"};
    if (property == "tint") return {"tintR", "tintG", "tintB"};
    if (property == "sprite") return {"sprite"};
    for (const Channel& channel : kChannels) {
        // The single tint channels are refused as properties; a clip must name "tint", whose keys
        // are colours and not numbers.
        if (channel.name == property && !channel.name.starts_with("tint")) return {std::string(property)};
    }
    return {};
}

// An empty result has two causes: the name is not in the table, or the object lacks the component
// that the entry needs.
std::optional<PropertyAccess> AnimatedProperty::Bind(HostObject& object, std::string_view channel) {
    for (const Channel& entry : kChannels) {
        if (entry.name == channel) return entry.bind(object);
    }
    return std::nullopt;
}

}  // namespace host
