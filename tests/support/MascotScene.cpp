/*
 * Builds a canvas with a full-size background, then a stage with one figure on it, and hands back
 * plain pointers that the scene does not own.
 */
#include "support/MascotScene.h"

#include "host/stage/Stage.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"

namespace zibbo::testsupport {

MascotScene MascotScene::Build(host::Vec2 screen, host::Vec2 reference, host::Vec2 ground, float height) {
    host::Canvas::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    auto& canvas = host::UiFactory::CreateCanvas("Canvas");
    canvas.referenceResolution = reference;
    host::UiFactory::CreateImage(canvas.Object(), "Background", host::Color::FromBytes(255, 244, 214)).Rect().Stretch();
    MascotScene scene;
    scene.stage = &host::Stage::Create(canvas.Object());
    // This may be null, so callers check zibbo before using it.
    scene.zibbo = scene.stage->AddFigure("Mascot/Zibbo", ground, height);
    return scene;
}

}  // namespace zibbo::testsupport
