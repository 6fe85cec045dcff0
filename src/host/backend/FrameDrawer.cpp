#include "host/backend/FrameDrawer.h"

#include "host/backend/SdlRenderer.h"
#include "host/ui/UiSystem.h"

namespace host {

bool FrameDrawer::Draw(Color background) {
    auto frame = std::make_unique<DrawList>(target->Draw());
    UiSystem::Draw(*frame, background);
    auto areas = shown ? frame->ChangesFrom(*shown) : frame->Everything();
    if (areas.empty()) return false;
    if (!target->KeepsPixels()) areas = frame->Everything();
    frame->Replay(areas);
    target->Draw().EndFrame();
    target->Present(areas);
    shown = std::move(frame);
    ++framesShown;
    return true;
}

// A target that keeps its pixels holds the frame shown; another is drawn again first.
std::shared_ptr<Picture> FrameDrawer::Capture(Color background) {
    if (!target->KeepsPixels() || !shown) {
        DrawList frame(target->Draw());
        UiSystem::Draw(frame, background);
        frame.Replay(frame.Everything());
    }
    return target->Draw().ReadPixels();
}

void FrameDrawer::Resized() {
    shown.reset();  // recorded against the renderer of the old size
    target->Resized();
}

}  // namespace host
