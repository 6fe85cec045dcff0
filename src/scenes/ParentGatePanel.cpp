/*
 * Builds the gate's controls and hands them to a ParentGateManager, which holds all the behaviour.
 * Create makes the canvas and the manager first, because the digit boxes are stored in the
 * manager's `texts` and the keys' handlers call it by reference. Presses then run one way, from a
 * key to SetNumber, BackButton or StopPause. The caller gets the manager back.
 */
#include "scenes/ParentGatePanel.h"

#include <string>

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/title/ParentGateManager.h"
#include "ui/Palette.h"

namespace {

using host::Color;
using host::Vec2;

constexpr Vec2 kCardSize{820, 920};
constexpr Vec2 kKeySize{220, 110};
// From key centre to key centre: with keys 220 wide the gap is 20, and three columns span 700 of
// the card's 820.
constexpr float kKeyStep = 240;

// `top` is a distance down from the card's upper edge, hence the minus sign below.
host::Text& AddLabel(host::HostObject& parent, const std::string& name, const std::string& text, float size,
                     float top, float height) {
    host::Text& label = host::UiFactory::CreateText(parent, name, text, size);
    label.color = Palette::Ink;
    label.alignment = host::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    label.Rect().Anchor({0.5f, 1}, {0, -top}, {kCardSize.x - 60, height});
    return label;
}

void AddDigitBoxes(host::HostObject& card, ParentGateManager& gate) {
    for (int i = 0; i < ParentGateManager::Digits; ++i) {
        host::Image& box = host::UiFactory::CreateImage(card, "Digit" + std::to_string(i), Palette::Field);
        box.raycastTarget = false;
        // Subtracting 1.5 centres a row of four: the boxes land at x = -225, -75, 75 and 225, with
        // gaps of 30. Another number of digits needs another offset.
        box.Rect().Anchor({0.5f, 1}, {150 * (static_cast<float>(i) - 1.5f), -220}, {120, 140});
        host::Text& digit = host::UiFactory::CreateText(box.Object(), "Text", "", 84);
        digit.color = Palette::Ink;
        digit.alignment = host::TextAnchor::MiddleCenter;
        digit.raycastTarget = false;
        digit.Rect().Stretch();
        gate.texts[i] = &digit;
    }
}

// Key `index` of the pad read row by row: 1 2 3 / 4 5 6 / 7 8 9 / Cancel 0 Delete.
host::Button& AddKey(host::HostObject& card, int index, const std::string& name, const std::string& label,
                     Color color) {
    host::Button& key = host::UiFactory::CreateButton(card, name, label, color);
    // The remainder gives the column and the quotient the row: index 10 is column 1, row 3, so the
    // key sits at x = 0, y = -775.
    const Vec2 at{kKeyStep * static_cast<float>(index % 3 - 1), -400 - 125 * static_cast<float>(index / 3)};
    key.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 1}, at, kKeySize);
    return key;
}

void AddNumberPad(host::HostObject& card, ParentGateManager& gate) {
    for (int digit = 0; digit <= 9; ++digit) {
        // 1 to 9 take places 0 to 8 and 0 takes place 10, which leaves 9 and 11 for Cancel and
        // Delete.
        const int index = digit == 0 ? 10 : digit - 1;
        host::Button& key = AddKey(card, index, "Key" + std::to_string(digit), std::to_string(digit), Palette::Field);
        host::UiFactory::ButtonLabel(key).color = Palette::Ink;
        // `digit` is captured by value, as the loop variable is gone by the time a key is pressed.
        key.onClick.Subscribe([&gate, digit] { gate.SetNumber(digit); });
    }
    host::Button& cancel = AddKey(card, 9, "Cancel", "Cancel", Palette::Sunny);
    host::UiFactory::ButtonLabel(cancel).color = Palette::Ink;
    cancel.onClick.Subscribe([&gate] { gate.StopPause(); });
    host::Button& back = AddKey(card, 11, "Delete", "Delete", Palette::Sunny);
    host::UiFactory::ButtonLabel(back).color = Palette::Ink;
    back.onClick.Subscribe([&gate] { gate.BackButton(); });
}

}  // namespace

ParentGateManager& ParentGatePanel::Create() {
    host::Canvas& canvas = host::UiFactory::CreateCanvas(CanvasName);
    canvas.sortOrder = SortOrder;
    // The whole card stays on screen in any window's shape.
    canvas.screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    // Sits on the canvas rather than on the panel, so switching the panel off does not switch off
    // the manager's own object.
    auto& gate = canvas.Object().AddComponent<ParentGateManager>();
    gate.graphicRaycaster = canvas.Object().GetComponent<host::GraphicRaycaster>();
    host::Image& dim = host::UiFactory::CreateImage(canvas.Object(), "Panel", Color{0, 0, 0, 0.55f});
    dim.Rect().Stretch();
    gate.panelObj = &dim.Object();
    host::Image& card = host::UiFactory::CreateImage(dim.Object(), "Card", Palette::Paper);
    card.Rect().Anchor({0.5f, 0.5f}, {0, 0}, kCardSize);
    AddLabel(card.Object(), "Heading", "<b>For grown-ups</b>", 52, 40, 80);
    AddLabel(card.Object(), "Prompt", "Please type the year you were born.", 36, 130, 56);
    AddDigitBoxes(card.Object(), gate);
    AddNumberPad(card.Object(), gate);
    // Comes last, once the panel, raycaster and digit texts are set; it is the same call Cancel
    // makes, so the gate starts out closed.
    gate.StopPause();
    return gate;
}
