/*
 * Shows a chosen option in a caption and builds a pop-up list on demand. Show creates two objects
 * on the outermost canvas, a full-canvas button that closes the list and a scroll view with one
 * button per option; a click on an option goes through Choose, which closes the list and then sets
 * the value. Hide destroys both objects and clears the pointers, and IsExpanded reads nothing but
 * `list`, so the list's existence is the open state.
 */
#include "host/ui/Dropdown.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputRouter.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/TouchTarget.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

const Color kChosenRow = Color::FromBytes(217, 234, 255);

// The list goes on the outermost canvas, above everything else drawn there.
HostObject* RootCanvasObject(HostObject& object) {
    // Each canvas found overwrites the one before, so the last one met on the way up wins; null
    // when there is none.
    HostObject* root = nullptr;
    for (HostObject* o = &object; o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) root = o;
    }
    return root;
}

}  // namespace

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The list hangs from the root canvas, not from this object, so it would stay behind if it
    // were not closed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnFrame() {
    if (IsExpanded() && InputRouter::GetKeyDown(Key::Escape)) Hide();
}

float Dropdown::RowHeight() const {
    const auto* rect = Object().GetComponent<RectTransform>();
    const float own = rect ? rect->CanvasRect().height : 0;
    // The touch minimum is in pixels, hence the division: a minimum of 80 pixels at scale 2 turns
    // a 30 unit caption into 40 unit rows.
    return std::max(own, TouchTarget::MinimumPixels() / UiSystem::ScaleOf(Object()));
}

void Dropdown::Show() {
    HostObject* canvasObject = RootCanvasObject(Object());
    if (IsExpanded() || options.empty() || !canvasObject) return;
    HostObject& root = *canvasObject;
    const Rect own = Object().GetComponent<RectTransform>()->CanvasRect();
    const Rect canvas = root.GetComponent<Canvas>()->RootRect();
    const float row = RowHeight();
    // Eight options with visibleRows 5 and 40 unit rows ask for 200 units; a visibleRows of zero
    // or less counts as one.
    float height = row * static_cast<float>(std::min<size_t>(options.size(), std::max(1, visibleRows)));
    // Below the caption when it fits there, else wherever there is more room.
    const float below = own.y, above = canvas.height - own.y - own.height;
    // With y growing upwards, own.y is the room below. On a canvas 600 high, a 40 unit caption at
    // y 100 has 100 below and 460 above, so 200 units open upwards.
    const bool down = height <= below || below >= above;
    height = std::min(height, std::max(row, down ? below : above));

    Image& shield = UiFactory::CreateImage(root, Object().Name() + "Blocker", Color::Clear());
    shield.Rect().Stretch();
    shield.Object().AddComponent<Button>().onClick.Subscribe([this] { Hide(); });
    blocker = &shield.Object();

    view = &UiFactory::CreateScrollView(root, Object().Name() + "List");
    list = &view->Object();
    auto* rect = list->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    // The pivot is the edge touching the caption: the list's top when it opens down, its bottom
    // when it opens up.
    rect->pivot = {0, down ? 1.0f : 0.0f};
    rect->anchoredPosition = {own.x, down ? own.y : own.y + own.height};
    rect->sizeDelta = {own.width, height};
    BuildOptions(view->content->Object(), row);
    // The rows were only just created; they need their positions before one can be scrolled into
    // view.
    UiSystem::UpdateLayout();
    HostObject* current = view->content->Object().FindChild("Option" + std::to_string(value));
    if (current) view->ScrollIntoView(*current);
    // Opened from the keys, the keys carry on in the list.
    if (current && InputRouter::FocusVisible()) InputRouter::SetSelected(current->GetComponent<Selectable>());
}

void Dropdown::BuildOptions(HostObject& content, float rowHeight) {
    const Color ink = captionText ? captionText->color : Color::Black();
    const float fontSize = captionText ? captionText->fontSize : rowHeight / 2;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        Button& option = UiFactory::CreateButton(content, "Option" + std::to_string(i), options[i],
                                                 i == value ? kChosenRow : Color::White());
        option.Object().GetComponent<LayoutElement>()->preferredSize = {0, rowHeight};
        Text* label = option.Object().FindChild("Label")->GetComponent<Text>();
        label->richText = false;
        label->color = ink;
        label->fontSize = fontSize;
        // Options line up with the caption above them.
        label->alignment = captionText ? captionText->alignment : TextAnchor::MiddleLeft;
        if (captionText) label->Rect().sizeDelta = captionText->Rect().sizeDelta;
        option.onClick.Subscribe([this, i] { Choose(i); });
    }
}

void Dropdown::Choose(int index) {
    // Read before Hide, which deactivates the option that has the focus.
    const bool fromKeys = InputRouter::FocusVisible();
    Hide();
    if (fromKeys) InputRouter::SetSelected(this);
    // Comes last, so listeners find the list already closed.
    SetValue(index);
}

void Dropdown::Hide() {
    for (HostObject** part : {&list, &blocker}) {
        if (!*part) continue;
        (*part)->SetActive(false);  // gone for the pointer and the keys at once, freed at the frame's end
        HostObject::Destroy(**part);
        *part = nullptr;
    }
    view = nullptr;
}

void Dropdown::SetValue(int index) {
    const int before = value;
    SetValueWithoutNotify(index);
    // Compares after clamping: with three options and value 2, SetValue(9) stays at 2 and raises
    // nothing.
    if (value != before) onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    // Empty options are handled apart because std::clamp needs an upper bound no lower than 0.
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    // `options` is public and may have shrunk since the value was set, so the index is checked
    // again.
    captionText->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
}

void Dropdown::OnClick() {
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

}  // namespace host
