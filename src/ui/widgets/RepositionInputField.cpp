#include "ui/widgets/RepositionInputField.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/platform/PlatformBridge.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "host/util/DeviceInfo.h"

float RepositionInputField::KeyboardHeightRatio() {
    if (host::DeviceInfo::Platform() != host::PlatformKind::Android) return 0;
    const int screen = host::Canvas::ScreenHeight();
    const int visible = host::PlatformBridge::Current().VisibleDisplayFrameHeight();
    if (screen <= 0 || visible <= 0) return 0;
    return std::clamp(static_cast<float>(screen - visible) / screen, 0.0f, 1.0f);
}

void RepositionInputField::OnStart() {
    if (!objectToMove) return;
    originalPosition = objectToMove->anchoredPosition;
    panelHeightOriginal = objectToMove->Height();
}

// Once moved, the panel stays put while the field keeps the focus: later changes of the keyboard's
// height are not followed.
void RepositionInputField::OnFrame() {
    if (!focusObject || !objectToMove) return;
    if (repositioned) {
        if (!focusObject->IsFocused()) Restore();
        return;
    }
    const float ratio = KeyboardHeightRatio();
    if (focusObject->IsFocused() && ratio != currentKeyboardHeightRatio) Move(ratio);
}

// The panel's top goes to the keyboard's top plus the panel's height and the padding, in the
// canvas's units, measured from its upper anchor.
void RepositionInputField::Move(float ratio) {
    OnPanelMoved.Invoke();
    currentKeyboardHeightRatio = ratio;
    const float scale = host::UiSystem::ScaleOf(objectToMove->Object());
    const float height = scale > 0 ? host::Canvas::ScreenHeight() / scale : 0;
    objectToMove->anchoredPosition.y =
        height * ratio + panelHeightOriginal + padding - objectToMove->anchorMax.y * height;
    repositioned = true;
}

void RepositionInputField::Restore() {
    objectToMove->anchoredPosition = originalPosition;
    OnPanelRestored.Invoke();
    currentKeyboardHeightRatio = 0;
    repositioned = false;
}
