/*
 * Assembles widgets from objects and components. Each Create method makes a named object under its
 * parent, adds the parts and returns a reference to the main component; the composite ones build
 * on CreateImage, CreateEmpty and StretchedLabel. Pressable controls get their fingertip minimum
 * from TouchTarget. Widgets hold plain pointers to their child parts, so these are assigned before
 * the calls that refresh what is shown.
 */
#include "host/ui/UiFactory.h"

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/HoldButton.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/TouchTarget.h"

namespace host {

namespace {

Text& StretchedLabel(HostObject& parent, const std::string& name, const std::string& text, float fontSize,
                     TextAnchor alignment, float inset) {
    Text& label = UiFactory::CreateText(parent, name, text, fontSize);
    label.alignment = alignment;
    label.Rect().Stretch(inset);
    return label;
}

constexpr float kScrollbarWidth = 14;
// Grey that still reads at 4.5:1 on a white field.
const Color kPlaceholderInk = Color::FromBytes(107, 107, 107);

// A frame that takes presses, with a centred label: the face of every kind of button.
Image& LabelledFrame(HostObject& parent, const std::string& name, const std::string& label, Color color) {
    Image& frame = UiFactory::CreateImage(parent, name, color);
    // ButtonLabel finds this child by the name Label, so the two must change together.
    StretchedLabel(frame.Object(), "Label", label, 40, TextAnchor::MiddleCenter, 0);
    TouchTarget::Apply(frame.Object());
    return frame;
}

void AddScrollbar(HostObject& view, ScrollRect& scroll) {
    Image& track = UiFactory::CreateImage(view, "Scrollbar", Color::FromBytes(235, 235, 235));
    track.raycastTarget = false;
    track.Rect().anchorMin = {1, 0};
    track.Rect().anchorMax = {1, 1};
    // With the pivot on the right edge, the 14 units of width grow inwards from the frame's edge.
    track.Rect().pivot = {1, 0.5f};
    track.Rect().sizeDelta = {kScrollbarWidth, 0};
    Image& handle = UiFactory::CreateImage(track.Object(), "Handle", Color::FromBytes(140, 140, 150));
    handle.raycastTarget = false;
    handle.Rect().Stretch();
    scroll.scrollbarHandle = &handle.Rect();
}

}  // namespace

Canvas& UiFactory::CreateCanvas(const std::string& name, HostObject* parent) {
    HostObject& object = HostObject::Create(name, parent);
    Canvas& canvas = object.AddComponent<Canvas>();
    object.AddComponent<GraphicRaycaster>();
    return canvas;
}

HostObject& UiFactory::CreateEmpty(HostObject& parent, const std::string& name) {
    HostObject& object = HostObject::Create(name, &parent);
    object.AddComponent<RectTransform>();
    return object;
}

Image& UiFactory::CreateImage(HostObject& parent, const std::string& name, Color color) {
    Image& image = HostObject::Create(name, &parent).AddComponent<Image>();
    image.color = color;
    return image;
}

Text& UiFactory::CreateText(HostObject& parent, const std::string& name, const std::string& text, float fontSize) {
    Text& label = HostObject::Create(name, &parent).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
}

Button& UiFactory::CreateButton(HostObject& parent, const std::string& name, const std::string& label, Color color) {
    // Added to the frame's own object, so a hit on the frame or its label leads up to the button.
    return LabelledFrame(parent, name, label, color).Object().AddComponent<Button>();
}

HoldButton& UiFactory::CreateHoldButton(HostObject& parent, const std::string& name, const std::string& label,
                                        Color color) {
    return LabelledFrame(parent, name, label, color).Object().AddComponent<HoldButton>();
}

ScrollRect& UiFactory::CreateScrollView(HostObject& parent, const std::string& name, Color color) {
    Image& frame = CreateImage(parent, name, color);
    ScrollRect& scroll = frame.Object().AddComponent<ScrollRect>();
    Image& viewport = CreateImage(frame.Object(), "Viewport", Color::Clear());  // takes the drags between rows
    viewport.Rect().Stretch();
    // Leaves a strip on the right for the scrollbar: in a 300 wide frame the viewport is 286 wide,
    // and moving its centre 7 to the left makes it run from 0 to 286.
    viewport.Rect().sizeDelta.x = -kScrollbarWidth;
    viewport.Rect().anchoredPosition.x = -kScrollbarWidth / 2;
    viewport.Object().AddComponent<RectMask>();
    HostObject& content = CreateEmpty(viewport.Object(), "Content");
    auto& rect = *content.GetComponent<RectTransform>();
    // Pinned to the top edge at full width with a top pivot, so it grows downwards as rows are
    // added and the first row stays in place.
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 0};
    auto& column = content.AddComponent<LayoutGroup>();
    column.fitContent = true;
    column.stretchChildren = true;
    column.alignment = 0;
    scroll.content = &rect;
    scroll.viewport = &viewport.Object();
    AddScrollbar(frame.Object(), scroll);
    return scroll;
}

Toggle& UiFactory::CreateToggle(HostObject& parent, const std::string& name, const std::string& label) {
    HostObject& object = CreateEmpty(parent, name);
    Image& box = CreateImage(object, "Background", Color::FromBytes(230, 230, 230));
    // A 40 unit square at the left edge, centred vertically; the mark's inset of 8 leaves it 24
    // across.
    box.Rect().anchorMin = {0, 0.5f};
    box.Rect().anchorMax = {0, 0.5f};
    box.Rect().pivot = {0, 0.5f};
    box.Rect().sizeDelta = {40, 40};
    Image& mark = CreateImage(box.Object(), "Checkmark", Color::FromBytes(60, 140, 60));
    mark.Rect().Stretch(8);
    mark.raycastTarget = false;
    Text& text = StretchedLabel(object, "Label", label, 32, TextAnchor::MiddleLeft, 0);
    // Starts the label 56 units in, past the 40 of the box and a gap of 16: in a 300 wide toggle
    // it is 244 wide, shifted 28 to run from 56 to 300.
    text.Rect().sizeDelta.x = -56;
    text.Rect().anchoredPosition.x = 28;
    Toggle& toggle = object.AddComponent<Toggle>();
    TouchTarget::Apply(object);
    toggle.targetGraphic = &box;
    toggle.checkmark = &mark.Object();
    // Comes after the checkmark is assigned, so the mark can start in step with the off state.
    toggle.SetIsOnWithoutNotify(false);
    return toggle;
}

InputField& UiFactory::CreateInputField(HostObject& parent, const std::string& name, const std::string& placeholder) {
    Image& frame = CreateImage(parent, name, Color::White());
    InputField& field = frame.Object().AddComponent<InputField>();
    TouchTarget::Apply(frame.Object());
    // The text scrolls sideways inside the area, which hides what is scrolled out.
    HostObject& area = CreateEmpty(frame.Object(), "TextArea");
    // Inset at the sides only, so descenders and accents keep the field's full height.
    auto& areaRect = *area.GetComponent<RectTransform>();
    areaRect.Stretch();
    // Takes 12 units off each side: a 300 wide field leaves 276 for the text.
    areaRect.sizeDelta.x = -24;
    area.AddComponent<RectMask>();
    Text& hint = StretchedLabel(area, "Placeholder", placeholder, 32, TextAnchor::MiddleLeft, 0);
    hint.fontStyle = FontStyle::Italic;
    hint.color = kPlaceholderInk;
    // Text wraps by default, which would break a long hint into lines instead of keeping it on
    // one.
    hint.wrap = false;
    Text& text = StretchedLabel(area, "Text", "", 32, TextAnchor::MiddleLeft, 0);
    text.wrap = false;
    field.textComponent = &text;
    field.placeholder = &hint.Object();
    // Comes once textComponent and placeholder are both in place, so the update has the two labels
    // to work on.
    field.ForceLabelUpdate();
    return field;
}

Dropdown& UiFactory::CreateDropdown(HostObject& parent, const std::string& name, std::vector<std::string> options) {
    Image& frame = CreateImage(parent, name, Color::White());
    Dropdown& dropdown = frame.Object().AddComponent<Dropdown>();
    TouchTarget::Apply(frame.Object());
    dropdown.captionText = &StretchedLabel(frame.Object(), "Label", "", 32, TextAnchor::MiddleLeft, 12);
    dropdown.options = std::move(options);
    // The caption is made empty and gets its text here, so both it and the options must be set
    // first.
    dropdown.RefreshShownValue();
    return dropdown;
}

Text& UiFactory::ButtonLabel(const Button& button) {
    // Expects a button made by CreateButton, or one with a Label child that carries a Text; both
    // lookups are dereferenced directly.
    return *button.Object().FindChild("Label")->GetComponent<Text>();
}

}  // namespace host
