#include "host/ui/Dropdown.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Renderer.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Show() {
    expanded = !options.empty();
    if (expanded) InputRouter::SetCapture(this);
}

void Dropdown::Hide() {
    expanded = false;
    InputRouter::ReleaseCapture(this);
}

void Dropdown::SetValue(int index) {
    const int before = value;
    SetValueWithoutNotify(index);
    if (value != before) onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    captionText->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
}

void Dropdown::OnClick() {
    if (expanded) {
        Hide();
    } else {
        Show();
    }
}

Rect Dropdown::OptionRect(int index) const {
    const Rect own = UiSystem::ScreenRect(Object());
    return {own.x, own.y + own.height * static_cast<float>(index + 1), own.width, own.height};
}

int Dropdown::OptionAt(Vec2 screenPoint) const {
    if (!expanded) return -1;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (OptionRect(i).Contains(screenPoint)) return i;
    }
    return -1;
}

void Dropdown::OnCapturedPress(Vec2 screenPoint) {
    const int chosen = OptionAt(screenPoint);
    Hide();
    if (chosen >= 0) SetValue(chosen);
}

void Dropdown::DrawOverlay(const DrawContext& context) {
    if (!expanded) return;
    const Color ink = captionText ? captionText->color : Color::Black();
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const Rect row = OptionRect(i);
        context.renderer.FillRect(row,
                                  (i == value ? Color{0.85f, 0.92f, 1, 1} : Color::White()).WithAlpha(context.alpha));
        TextRequest request;
        request.text = options[i];
        request.richText = false;
        request.color = ink;
        request.pixelSize = captionText ? captionText->PixelSize(context.scale) : static_cast<int>(row.height / 2);
        request.anchor = TextAnchor::MiddleCenter;
        context.renderer.DrawText(request, row, context.alpha);
    }
}

}  // namespace host
