/*
 * Builds a waiting message on its own canvas and hands its visibility to a ConnectionMonitor on
 * that canvas. Canvas and monitor share one object, while the panel is a child, so the panel can
 * be switched off and the monitor stays active.
 */
#include "scenes/NetworkPanel.h"

#include "assessment/ConnectionMonitor.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/SceneArt.h"

namespace {

// Above the scene, below the scene loader's fade.
constexpr int kSortOrder = 500;

}  // namespace

KrelbyLabs::ConnectionMonitor& NetworkPanel::Create() {
    host::Canvas& canvas = host::UiFactory::CreateCanvas("NetworkCanvas");
    canvas.sortOrder = kSortOrder;
    canvas.screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    // The monitor lets the canvas take touches only while its panel is up.
    canvas.Object().GetComponent<host::GraphicRaycaster>()->SetEnabled(false);
    // Parent of the card, picture and text, so activating this one object shows or hides the whole
    // message.
    host::Image& dim = host::UiFactory::CreateImage(canvas.Object(), "NoNetwork", host::Color{0, 0, 0, 0.45f});
    dim.Rect().Stretch();
    host::Image& card = SceneArt::AddPicture(dim.Object(), "Card", "card");
    card.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {900, 560});
    SceneArt::AddPicture(card.Object(), "Wifi", "wifi", "Phonics").Rect().Anchor({0.5f, 1}, {0, -70}, {240, 200});
    host::Text& text = SceneArt::AddLabel(card.Object(), "Text",
                                          "Waiting for the internet...\nZibbo will go on as soon as it is back.", 44,
                                          {0.5f, 0}, {0, 90}, {800, 200});
    text.wrap = true;
    // The panel starts hidden, matching the disabled raycaster: an idle canvas neither shows
    // anything nor takes a touch.
    dim.Object().SetActive(false);
    auto& monitor = canvas.Object().AddComponent<KrelbyLabs::ConnectionMonitor>();
    monitor.wifiPanel = &dim.Object();
    return monitor;
}
