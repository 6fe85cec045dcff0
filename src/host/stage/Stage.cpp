/*
 * Builds a stage as two nested objects that fill the parent: the root carries the Stage, and the
 * view below it carries the Camera2D, its Animator and, as children, the figures. The accessors
 * dereference the view and its components unchecked, so a Stage has to come from Create.
 */
#include "host/stage/Stage.h"

#include "host/anim/Animator.h"
#include "host/anim/Camera2D.h"
#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/ui/Camera.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"

namespace host {

Stage& Stage::Create(HostObject& parent, const std::string& name) {
    HostObject& root = UiFactory::CreateEmpty(parent, name);
    root.GetComponent<RectTransform>()->Stretch();
    Stage& stage = root.AddComponent<Stage>();
    stage.view = &UiFactory::CreateEmpty(root, "View");
    stage.view->GetComponent<RectTransform>()->Stretch();
    stage.view->AddComponent<Camera2D>();
    stage.view->AddComponent<Animator>().Load(CameraController);
    if (!host::Camera::Main()) {
        // Taps find figures by a ray through whatever the main camera sees; a plain one will do.
        auto& camera = HostObject::Create("StageCamera").AddComponent<host::Camera>();
        camera.orthographic = true;
    }
    return stage;
}

HostObject& Stage::View() const {
    return *view;
}

Camera2D& Stage::Camera() const {
    return *view->GetComponent<Camera2D>();
}

Animator& Stage::CameraAnimator() const {
    return *view->GetComponent<Animator>();
}

Figure* Stage::AddFigure(const std::string& folder, Vec2 ground, float height) {
    Figure* figure = Figure::Create(*view, folder);
    if (!figure) return nullptr;
    auto& rect = *figure->Object().GetComponent<RectTransform>();
    // Both anchors on one point and the pivot at the bottom centre keep the figure's feet on the
    // ground at any scale, since scaling works about the pivot.
    rect.anchorMin = rect.anchorMax = ground;
    rect.pivot = {0.5f, 0};
    rect.anchoredPosition = {};
    // A figure 800 units tall with a wanted height of 400 gets scale 0.5, on both axes so that it
    // keeps its proportions.
    const float scale = height / figure->Size().y;
    rect.localScale = {scale, scale};
    if (Camera().targets.empty() && figure->Focus()) Camera().targets.push_back(figure->Focus());
    return figure;
}

}  // namespace host
