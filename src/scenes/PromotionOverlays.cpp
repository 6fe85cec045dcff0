#include "scenes/PromotionOverlays.h"

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/title/ParentGateManager.h"
#include "promotion/AdvertLink.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/InterstitialAdManager.h"
#include "promotion/RatingPopUPManager.h"
#include "promotion/RunInterstitialAdManager.h"
#include "scenes/ParentGatePanel.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

using host::Vec2;

constexpr Vec2 kAdvertSize{1120, 630};
constexpr Vec2 kCardSize{900, 480};
constexpr float kCloseButton = 170;

// Both overlays share this sort order, so it doesn't rank one above the other. Expand matches the
// scenes' canvases, which keeps positions such as the close button's on screen at other screen
// shapes.
host::HostObject& CreateCanvas(const char* name) {
    host::Canvas& canvas = host::UiFactory::CreateCanvas(name);
    canvas.sortOrder = PromotionOverlays::SortOrder;
    canvas.screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    return canvas.Object();
}

// A dimmed screen over everything behind; it takes the presses meant for the scene.
host::HostObject& AddDim(host::HostObject& canvas) {
    host::Image& dim = host::UiFactory::CreateImage(canvas, "Panel", host::Color{0, 0, 0, 0.6f});
    dim.Rect().Stretch();
    return dim.Object();
}

// `at` is the button's middle, measured from the parent's middle. The caller subscribes the
// action, as each overlay closes through its own manager.
host::Button& AddCloseButton(host::HostObject& parent, Vec2 at) {
    host::Button& close = SceneArt::AddRoundButton(parent, "Close", "cross", Palette::Action, kCloseButton);
    auto& place = *close.Object().GetComponent<host::RectTransform>();
    place.Anchor({0.5f, 0.5f}, at, {kCloseButton, kCloseButton});
    return close;
}

// Above the picture, on the dimmed screen, for the grown-up beside the child: what this is.
void AddAdvertNotice(host::HostObject& overlay) {
    host::Text& notice = SceneArt::AddLabel(overlay, "Notice", "Advert: another app by the makers of Zibbo Phonics", 32,
                                            {0.5f, 0.5f}, {0, 60 + kAdvertSize.y / 2 + 40}, {kAdvertSize.x, 50});
    notice.color = Palette::Paper;
    notice.alignment = host::TextAnchor::MiddleCenter;
}

// The advertised app's store page for grown-ups, small and in a corner away from the child's close
// button; it opens only through the parent gate (the scene's own, or one made for it).
void AddGrownUpsLink(host::HostObject& canvas, host::HostObject& overlay) {
    host::Button& button = host::UiFactory::CreateButton(overlay, "GrownUps", "For grown-ups", Palette::Sunny);
    host::UiFactory::ButtonLabel(button).color = Palette::Ink;
    button.Object().GetComponent<host::RectTransform>()->Anchor({1, 0}, {-40, 40}, {300, 90});
    auto& link = canvas.AddComponent<AdvertLink>();
    link.button = &button.Object();
    link.gate = []() -> ParentGateManager& {
        return ParentGateManager::instance ? *ParentGateManager::instance : ParentGatePanel::Create();
    };
    button.onClick.Subscribe([&link] { link.OnPress(); });
}

void CreateAdvertOverlay() {
    host::HostObject& canvas = CreateCanvas(PromotionOverlays::AdvertCanvasName);
    auto& ads = canvas.AddComponent<InterstitialAdManager>();
    ads.graphicRaycaster = canvas.GetComponent<host::GraphicRaycaster>();
    ads.overlay = &AddDim(canvas);
    host::Image& picture = host::UiFactory::CreateImage(*ads.overlay, "Picture");
    picture.preserveAspect = true;
    picture.Rect().Anchor({0.5f, 0.5f}, {0, 60}, kAdvertSize);
    ads.image = &picture;
    AddAdvertNotice(*ads.overlay);
    // Below the picture, in the middle: no hand on a corner covers it.
    AddCloseButton(*ads.overlay, {0, 60 - kAdvertSize.y / 2 - kCloseButton / 2 - 20}).onClick.Subscribe([] {
        InterstitialAdManager::CloseImage();
    });
    AddGrownUpsLink(canvas, *ads.overlay);
    ads.overlay->SetActive(false);
    ads.graphicRaycaster->SetEnabled(false);
    canvas.AddComponent<RunInterstitialAdManager>();
}

// One star beside the heading says what the panel is about; a row of five looked like stars to
// press, and pressing them did nothing.
void AddStar(host::HostObject& card) {
    host::Image& star = SceneArt::AddPicture(card, "Star", "star");
    star.color = Palette::Sunny;
    star.Rect().Anchor({0.5f, 1}, {-265, -110}, {76, 76});
    star.Rect().pivot = {0.5f, 0.5f};
}

void CreateRatingPanel() {
    host::HostObject& canvas = CreateCanvas(PromotionOverlays::RatingCanvasName);
    canvas.AddComponent<RatingPopUPManager>();
    auto& store = canvas.AddComponent<AppstoreHandler>();
    store.panelObj = &AddDim(canvas);
    host::Image& card = host::UiFactory::CreateImage(*store.panelObj, "Card", Palette::Paper);
    card.Rect().Anchor({0.5f, 0.5f}, {0, 0}, kCardSize);
    SceneArt::AddLabel(card.Object(), "Heading", "<b>For grown-ups</b>", 52, {0.5f, 1}, {0, -70}, {840, 80});
    SceneArt::AddLabel(card.Object(), "Ask", "Here a store would ask you to rate Zibbo Phonics.", 36, {0.5f, 1},
                       {0, -150}, {840, 60});
    AddStar(card.Object());
    host::Button& close = host::UiFactory::CreateButton(card.Object(), "NotNow", "Not now", Palette::Sunny);
    host::UiFactory::ButtonLabel(close).color = Palette::Ink;
    close.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 50}, {300, 110});
    close.onClick.Subscribe([&store] { store.ClosePanel(); });
    store.ClosePanel();
}

}  // namespace

void PromotionOverlays::Create() {
    // The two checks are separate, so a second call builds only the overlay whose manager is
    // absent, and nothing when both exist.
    if (!InterstitialAdManager::HasInstance()) CreateAdvertOverlay();
    if (!RatingPopUPManager::HasInstance()) CreateRatingPanel();
}
