#include "host/ui/UiSystem.h"

#include <algorithm>
#include <functional>

#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Group.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Renderer.h"
#include "host/ui/Selectable.h"

namespace host {

namespace {

struct Visit {
    HostObject& object;
    Rect rect;  // canvas units
    float alpha;
};

// Depth-first over the active objects below a root canvas, children after their parent.
void Walk(HostObject& object, const Rect& parentRect, float alpha, bool forInput,
          const std::function<void(const Visit&)>& visit) {
    if (!object.ActiveSelf()) return;
    const Canvas* canvas = object.GetComponent<Canvas>();
    Rect rect = parentRect;
    if (canvas && canvas->IsRoot()) {
        rect = canvas->RootRect();
    } else if (const auto* transform = object.GetComponent<RectTransform>()) {
        rect = transform->Place(parentRect);
    }
    if (const Group* group = object.GetComponent<Group>(); group && group->IsEnabled()) {
        if (forInput && !group->blocksRaycasts) return;
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    visit({object, rect, alpha});
    for (HostObject* child : object.Children()) Walk(*child, rect, alpha, forInput, visit);
}

Rect ToScreen(const Rect& r, const Canvas& canvas) {
    const float scale = canvas.Scale();
    const float height = canvas.RootRect().height;
    return {r.x * scale, (height - r.y - r.height) * scale, r.width * scale, r.height * scale};
}

const Canvas* RootCanvasOf(const HostObject& object) {
    const Canvas* root = nullptr;
    for (const HostObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

}  // namespace

std::vector<Canvas*> UiSystem::RootCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : HostObject::FindObjectsOfType<Canvas>()) {
        if (canvas->IsRoot() && canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

void UiSystem::Draw(Renderer& renderer, Color background) {
    Canvas::SetScreenSize(renderer.Width(), renderer.Height());
    renderer.Clear(background);
    for (Canvas* canvas : RootCanvases()) {
        const float scale = canvas->Scale();
        std::vector<std::pair<Selectable*, DrawContext>> overlays;
        Walk(canvas->Object(), canvas->RootRect(), 1.0f, false, [&](const Visit& v) {
            DrawContext context{renderer, ToScreen(v.rect, *canvas), scale, v.alpha};
            if (Graphic* graphic = v.object.GetComponent<Graphic>(); graphic && graphic->IsEnabled()) {
                graphic->Draw(context);
            }
            if (auto* selectable = v.object.GetComponent<Selectable>(); selectable && selectable->IsEnabled()) {
                overlays.emplace_back(selectable, context);
            }
        });
        for (auto& [selectable, context] : overlays) selectable->DrawOverlay(context);
    }
    renderer.EndFrame();
}

Graphic* UiSystem::HitTest(Vec2 screenPoint) {
    auto canvases = RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        const auto* raycaster = canvas.Object().GetComponent<GraphicRaycaster>();
        if (!raycaster || !raycaster->IsEnabled()) continue;
        Graphic* top = nullptr;
        Walk(canvas.Object(), canvas.RootRect(), 1.0f, true, [&](const Visit& v) {
            const Rect screen = ToScreen(v.rect, canvas);
            if (!screen.Contains(screenPoint)) return;
            Graphic* graphic = v.object.GetComponent<Graphic>();
            if (graphic && graphic->IsEnabled() && graphic->raycastTarget) top = graphic;
        });
        if (top) return top;
    }
    return nullptr;
}

Rect UiSystem::ScreenRect(const HostObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!canvas) return {};
    const auto* transform = object.GetComponent<RectTransform>();
    Rect rect = transform ? transform->CanvasRect() : canvas->RootRect();
    return ToScreen(rect, *canvas);
}

HostObject* UiSystem::Find(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    HostObject* found = nullptr;
    HostObject::ForEachObject(
        [&](HostObject& o) {
            if (found || o.Parent() || o.Name() != rootName) return;
            found = slash == std::string_view::npos ? &o : o.FindChild(path.substr(slash + 1));
        },
        true);
    return found;
}

}  // namespace host
