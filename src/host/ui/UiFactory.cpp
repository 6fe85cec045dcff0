#include "host/ui/UiFactory.h"

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

namespace host {

namespace {

Text& StretchedLabel(HostObject& parent, const std::string& name, const std::string& text, float fontSize,
                     TextAnchor alignment, float inset) {
    Text& label = UiFactory::CreateText(parent, name, text, fontSize);
    label.alignment = alignment;
    label.Rect().Stretch(inset);
    return label;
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
    Image& frame = CreateImage(parent, name, color);
    Button& button = frame.Object().AddComponent<Button>();
    StretchedLabel(frame.Object(), "Label", label, 40, TextAnchor::MiddleCenter, 0);
    return button;
}

Toggle& UiFactory::CreateToggle(HostObject& parent, const std::string& name, const std::string& label) {
    HostObject& object = CreateEmpty(parent, name);
    Image& box = CreateImage(object, "Background", Color::FromBytes(230, 230, 230));
    box.Rect().anchorMin = {0, 0.5f};
    box.Rect().anchorMax = {0, 0.5f};
    box.Rect().pivot = {0, 0.5f};
    box.Rect().sizeDelta = {40, 40};
    Image& mark = CreateImage(box.Object(), "Checkmark", Color::FromBytes(60, 140, 60));
    mark.Rect().Stretch(8);
    mark.raycastTarget = false;
    Text& text = StretchedLabel(object, "Label", label, 32, TextAnchor::MiddleLeft, 0);
    text.Rect().sizeDelta.x = -56;
    text.Rect().anchoredPosition.x = 28;
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.targetGraphic = &box;
    toggle.checkmark = &mark.Object();
    toggle.SetIsOnWithoutNotify(false);
    return toggle;
}

InputField& UiFactory::CreateInputField(HostObject& parent, const std::string& name, const std::string& placeholder) {
    Image& frame = CreateImage(parent, name, Color::White());
    InputField& field = frame.Object().AddComponent<InputField>();
    Text& hint = StretchedLabel(frame.Object(), "Placeholder", placeholder, 32, TextAnchor::MiddleLeft, 12);
    hint.fontStyle = FontStyle::Italic;
    hint.color = Color::FromBytes(128, 128, 128);
    Text& text = StretchedLabel(frame.Object(), "Text", "", 32, TextAnchor::MiddleLeft, 12);
    text.wrap = false;
    field.textComponent = &text;
    field.placeholder = &hint.Object();
    field.ForceLabelUpdate();
    return field;
}

Dropdown& UiFactory::CreateDropdown(HostObject& parent, const std::string& name, std::vector<std::string> options) {
    Image& frame = CreateImage(parent, name, Color::White());
    Dropdown& dropdown = frame.Object().AddComponent<Dropdown>();
    dropdown.captionText = &StretchedLabel(frame.Object(), "Label", "", 32, TextAnchor::MiddleLeft, 12);
    dropdown.options = std::move(options);
    dropdown.RefreshShownValue();
    return dropdown;
}

}  // namespace host
