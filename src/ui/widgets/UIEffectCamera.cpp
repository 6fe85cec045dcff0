#include "ui/widgets/UIEffectCamera.h"

#include "host/core/HostObject.h"
#include "host/ui/Camera.h"
#include "host/ui/RectTransform.h"

// The fields are set once the behaviour is on its object, so the first fit waits for its start.
void UIEffectCamera::OnStart() {
    if (!effectCamera) effectCamera = Object().GetComponent<host::Camera>();
    Resize();
}

void UIEffectCamera::Resize() {
    if (!effectCamera || !canvas) return;
    const float width = canvas->Width();
    const float height = canvas->Height();
    effectCamera->orthographic = true;
    effectCamera->orthographicSize = height / 2;
    effectCamera->position = {width / 2, height / 2, -5};
}
