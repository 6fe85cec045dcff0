/*
 * Builds the warning as one tree: a canvas holds a full-screen dimmed image, which holds the card
 * with its symbol, text and OK button. The canvas stays active and the dimmed image is the single
 * switch: the caller shows everything by activating the returned object, and OK hides it again.
 * Nothing here looks for an earlier panel, so each call builds another.
 */
#include "scenes/MicrophonePanel.h"

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

// Above the scene with the network panel, below the parent gate and the scene loader's fade.
constexpr int kSortOrder = 500;
constexpr host::Vec2 kCardSize{1000, 680};

}  // namespace

host::HostObject& MicrophonePanel::Create() {
    host::Canvas& canvas = host::UiFactory::CreateCanvas(CanvasName);
    canvas.sortOrder = kSortOrder;
    canvas.screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    host::Image& dim = host::UiFactory::CreateImage(canvas.Object(), "NoMicrophone", host::Color{0, 0, 0, 0.45f});
    dim.Rect().Stretch();
    host::Image& card = SceneArt::AddPicture(dim.Object(), "Card", "card");
    card.Rect().Anchor({0.5f, 0.5f}, {0, 0}, kCardSize);
    SceneArt::AddPicture(card.Object(), "Symbol", "noMic").Rect().Anchor({0.5f, 1}, {0, -40}, {130, 130});
    // 880 units centred on the 1000-unit card leave 60 free on either side.
    host::Text& text = SceneArt::AddLabel(card.Object(), "Text", Message, 40, {0.5f, 1}, {0, -185}, {880, 290});
    text.wrap = true;
    host::Button& ok = host::UiFactory::CreateButton(card.Object(), "OK", "OK", Palette::Action);
    ok.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 70}, {260, 100});
    host::UiFactory::ButtonLabel(ok).color = Palette::OnAction;
    ok.onClick.Subscribe([&dim] { dim.Object().SetActive(false); });
    dim.Object().SetActive(false);
    return dim.Object();
}
