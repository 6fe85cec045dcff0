/*
 * Turns the active widget trees into pixels and into answers about what lies where. One
 * depth-first walk places each widget in canvas units (y up), converts it to screen pixels (y
 * down), gathers transform, opacity and mask clip on the way, and hands the result to a callback;
 * drawing and the two point lookups each supply their own. The walk needs sizes from an earlier
 * layout pass: drawing and the lookup by opacity run that pass themselves, while the raycast
 * lookup works on the layout as it stands.
 */
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Group.h"
#include "host/ui/InputRouter.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/FlowFromTop.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Renderer.h"
#include "host/ui/Selectable.h"
#include "host/ui/TouchTarget.h"
#include "host/ui/Transform2D.h"

namespace host {

namespace {

const Color kFocusOuter = Color::FromBytes(20, 50, 110);

struct Visit {
    HostObject& object;
    Rect rect;              // canvas units, as laid out
    Rect screen;            // pixels, as laid out
    Transform2D transform;  // the scale and rotation of this widget and its parents, in pixels
    float alpha;
    std::optional<Rect> clip;  // pixels; what the enclosing masks leave visible
};

// Flips y and scales. With a root height of 600 and a scale of 2, the canvas rect {10, 500, 100,
// 50} becomes {20, 100, 200, 100}: its top edge is 600 - 500 - 50 = 50 units below the top of the
// screen.
Rect ToScreen(const Rect& r, const Canvas& canvas) {
    const float scale = canvas.Scale();
    const float height = canvas.RootRect().height;
    return {r.x * scale, (height - r.y - r.height) * scale, r.width * scale, r.height * scale};
}

struct Walker {
    const Canvas& canvas;
    bool forInput;
    // Held by reference, so the callback has to outlive the walker; callers keep it in a named
    // local.
    const std::function<void(const Visit&)>& visit;

    // Depth-first over the active objects below a root canvas, children after their parent.
    void Walk(HostObject& object, const Rect& parentRect, const Transform2D& parentTransform, float alpha,
              std::optional<Rect> clip) const {
        // Returning before the children hides the whole subtree, whatever their own active flags
        // say.
        if (!object.ActiveSelf()) return;
        const Canvas* own = object.GetComponent<Canvas>();
        Rect rect = parentRect;
        Transform2D transform = parentTransform;
        // A root canvas fills its root rectangle even if it also has a RectTransform. An object
        // with neither keeps its parent's rectangle and transform.
        if (own && own->IsRoot()) {
            rect = own->RootRect();
        } else if (const auto* placed = object.GetComponent<RectTransform>()) {
            rect = placed->Place(parentRect);
            // The parent stands on the left, the same order WorldTransform builds while climbing;
            // the two must agree or ScreenRect would differ from what is drawn.
            transform = parentTransform * placed->LocalTransform(ToScreen(rect, canvas));
        }
        if (const Group* group = object.GetComponent<Group>(); group && group->IsEnabled()) {
            // For input this drops the subtree, including nested groups that do block raycasts.
            // Drawing ignores the flag.
            if (forInput && !group->blocksRaycasts) return;
            // Opacities multiply: 0.5 inside 0.5 gives 0.25, or 0.5 when the inner group ignores
            // its parents.
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        }
        const Rect screen = ToScreen(rect, canvas);
        visit({object, rect, screen, transform, alpha, clip});
        // Tightened only after the visit, so a mask's own graphic is cut by the masks around it
        // but not by itself. A rotated mask clips to its upright bounding box.
        if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->IsEnabled()) {
            const Rect shown = transform.Bounds(screen);
            clip = clip ? clip->Intersect(shown) : shown;
        }
        for (HostObject* child : object.Children()) Walk(*child, rect, transform, alpha, clip);
    }

    void Run() const { Walk(canvas.Object(), canvas.RootRect(), {}, 1.0f, std::nullopt); }
};

// Whether a screen point lands on a widget, its own and its parents' scale and rotation undone.
bool Hits(const Visit& v, Vec2 screenPoint, bool throughMasks) {
    // The clip is already in final screen pixels, so it is tested with the point as given, before
    // any transform is undone.
    if (!throughMasks && v.clip && !v.clip->Contains(screenPoint)) return false;
    if (v.transform.IsIdentity()) return v.screen.Contains(screenPoint);
    // A transform without an inverse, such as a scale of zero, covers no area and is never hit.
    const auto inverse = v.transform.Inverse();
    return inverse && v.screen.Contains(inverse->Apply(screenPoint));
}

// Climbs all the way up and keeps the last canvas met, so the outermost one wins over nested
// canvases. Gives nullptr when there is none.
const Canvas* RootCanvasOf(const HostObject& object) {
    const Canvas* root = nullptr;
    for (const HostObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

// Parents before children, so a group inside a group is given its size first.
void LayOut(HostObject& object, float pixelsPerUnit) {
    if (!object.ActiveSelf()) return;
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->IsEnabled()) {
        group->Arrange(pixelsPerUnit);
    } else if (auto* element = object.GetComponent<LayoutElement>(); element && element->IsEnabled()) {
        const HostObject* parent = object.Parent();
        const auto* parentGroup = parent ? parent->GetComponent<LayoutGroup>() : nullptr;
        // Under an enabled parent group the element leaves its size to that group, which has
        // already run because parents come first.
        if (!parentGroup || !parentGroup->IsEnabled()) element->ApplyOwnSize(pixelsPerUnit);
    }
    if (auto* flow = object.GetComponent<FlowFromTop>(); flow && flow->IsEnabled()) flow->Arrange(pixelsPerUnit);
    for (HostObject* child : object.Children()) LayOut(*child, pixelsPerUnit);
}

// Shared edges count as inside, so a rectangle flush with the mask still fits.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// A dark outer line and a light inner one, so the focus shows on light and dark controls alike. It
// lies around the control, or just inside it where a mask would cut the outside away (the rows of
// a list fill its width, and the one scrolled to lies against its edge).
void DrawFocusRing(Renderer& renderer, const Rect& control, const std::optional<Rect>& clip) {
    // Whole pixels keep the ring crisp.
    const float line = std::round(std::max(3.0f, 0.8f * TouchTarget::PixelsPerMillimetre()));
    // Leaves room for two lines on each side: with a 3 pixel line, a control at x = 100 and 200
    // wide gives an outer rectangle at x = 94 and 212 wide.
    Rect outer{control.x - 2 * line, control.y - 2 * line, control.width + 4 * line, control.height + 4 * line};
    if (clip && !Contains(*clip, outer)) outer = control;
    renderer.StrokeRect(outer, line, kFocusOuter);
    renderer.StrokeRect({outer.x + line, outer.y + line, outer.width - 2 * line, outer.height - 2 * line}, line,
                        Color::White());
}

}  // namespace

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : RootCanvases()) LayOut(canvas->Object(), canvas->Scale());
}

// An object under no canvas counts as one pixel per unit.
float UiSystem::ScaleOf(const HostObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    return canvas ? canvas->Scale() : 1.0f;
}

std::vector<Canvas*> UiSystem::RootCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : HostObject::FindObjectsOfType<Canvas>()) {
        if (canvas->IsRoot() && canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
    }
    // Stable, so canvases with equal sort order keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

void UiSystem::Draw(Renderer& renderer, Color background) {
    // Comes before the layout, which works from this screen size.
    Canvas::SetScreenSize(renderer.Width(), renderer.Height());
    UpdateLayout();
    renderer.Clear(background);
    for (Canvas* canvas : RootCanvases()) {
        const float scale = canvas->Scale();
        struct Overlay {
            Selectable* selectable;
            DrawContext context;
            Transform2D transform;
        };
        // Overlays wait until the canvas's graphics are all drawn, so a later sibling cannot paint
        // over them. They are still drawn before the next canvas, which can cover them.
        std::vector<Overlay> overlays;
        const std::function<void(const Visit&)> draw = [&](const Visit& v) {
            DrawContext context{renderer, v.screen, scale, v.alpha, v.clip};
            renderer.SetTransform(v.transform);
            renderer.SetClip(v.clip);
            if (Graphic* graphic = v.object.GetComponent<Graphic>(); graphic && graphic->IsEnabled()) {
                graphic->Draw(context);
            }
            if (auto* selectable = v.object.GetComponent<Selectable>(); selectable && selectable->IsEnabled()) {
                overlays.push_back({selectable, context, v.transform});
            }
        };
        Walker{*canvas, false, draw}.Run();
        for (const Overlay& overlay : overlays) {
            // The walk left the renderer with the last visited widget's transform and clip, so
            // each overlay puts its own back.
            renderer.SetTransform(overlay.transform);
            renderer.SetClip(overlay.context.clip);
            overlay.selectable->DrawOverlay(overlay.context);
            if (overlay.selectable == InputRouter::Selected() && InputRouter::FocusVisible() &&
                InputRouter::Navigable(*overlay.selectable)) {
                DrawFocusRing(renderer, overlay.context.screenRect, overlay.context.clip);
            }
        }
        // Cleared so that nothing drawn after this canvas inherits its last transform or clip.
        renderer.SetTransform({});
        renderer.SetClip(std::nullopt);
    }
    renderer.EndFrame();
}

Graphic* UiSystem::HitTest(Vec2 screenPoint, bool throughMasks) {
    auto canvases = RootCanvases();
    // Runs from the highest sort order down, so the first canvas with a hit is the one in front.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        const auto* raycaster = canvas.Object().GetComponent<GraphicRaycaster>();
        // A canvas without an enabled raycaster lets the pointer through to the canvases below it.
        if (!raycaster || !raycaster->IsEnabled()) continue;
        Graphic* top = nullptr;
        const std::function<void(const Visit&)> hit = [&](const Visit& v) {
            Graphic* graphic = v.object.GetComponent<Graphic>();
            if (graphic && graphic->IsEnabled() && graphic->raycastTarget && Hits(v, screenPoint, throughMasks)) {
                // Visits come in drawing order, so overwriting earlier hits leaves the topmost.
                top = graphic;
            }
        };
        Walker{canvas, true, hit}.Run();
        if (top) return top;
    }
    return nullptr;
}

// Judges by what is seen rather than by what takes input: raycasters, raycast targets and the
// groups' raycast flag play no part, but masks always apply.
Graphic* UiSystem::TopGraphicAt(Vec2 screenPoint, float minAlpha) {
    UpdateLayout();
    auto canvases = RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* top = nullptr;
        const std::function<void(const Visit&)> seen = [&](const Visit& v) {
            Graphic* graphic = v.object.GetComponent<Graphic>();
            if (graphic && graphic->IsEnabled() && graphic->EffectiveColor(v.alpha).a >= minAlpha &&
                Hits(v, screenPoint, false)) {
                top = graphic;
            }
        };
        Walker{**it, false, seen}.Run();
        if (top) return top;
    }
    return nullptr;
}

// An object under no canvas gives an empty rectangle; one without a RectTransform is given the
// whole canvas.
Rect UiSystem::ScreenRect(const HostObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!canvas) return {};
    const auto* transform = object.GetComponent<RectTransform>();
    const Rect rect = ToScreen(transform ? transform->CanvasRect() : canvas->RootRect(), *canvas);
    return WorldTransform(object).Bounds(rect);
}

Transform2D UiSystem::WorldTransform(const HostObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    Transform2D world;
    if (!canvas) return world;
    // Stops below the root canvas object, whose RectTransform the walk ignores as well. Each step
    // puts the parent's transform in front of what was gathered so far.
    for (const HostObject* o = &object; o && o != &canvas->Object(); o = o->Parent()) {
        if (const auto* placed = o->GetComponent<RectTransform>()) {
            world = placed->LocalTransform(ToScreen(placed->CanvasRect(), *canvas)) * world;
        }
    }
    return world;
}

HostObject* UiSystem::Find(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    HostObject* found = nullptr;
    HostObject::ForEachObject(
        [&](HostObject& o) {
            // When several roots share the name, they are tried in turn until one of them holds
            // the rest of the path.
            if (found || o.Parent() || o.Name() != rootName) return;
            found = slash == std::string_view::npos ? &o : o.FindChild(path.substr(slash + 1));
        },
        true);
    return found;
}

}  // namespace host
