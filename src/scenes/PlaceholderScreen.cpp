/*
 * Builds a simple screen with the mascot at the left, a heading and text at the right, and a row
 * of buttons that fade to other scenes. The root is returned so that a caller can add to it.
 */
#include "scenes/PlaceholderScreen.h"

#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "scenes/MascotStage.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"
#include "ui/SceneLoader.h"

namespace {

constexpr float kButtonSize = 190;

void AddWay(host::HostObject& root, const PlaceholderScreen::Way& way, float x) {
    // The icon's name alone decides the colour: "home" is warm, anything else gets the action
    // colour.
    const host::Color color = way.icon == "home" ? Palette::Warm : Palette::Action;
    host::Button& button = SceneArt::AddRoundButton(root, way.button, way.icon, color, kButtonSize);
    auto& place = *button.Object().GetComponent<host::RectTransform>();
    place.Anchor({x, 0.16f}, {0, 0}, {kButtonSize, kButtonSize});
    place.pivot = {0.5f, 0.5f};
    button.onClick.Subscribe(
        [scene = way.scene] { SceneLoader::Instance().FadeToScene(scene, host::Color::White()); });
}

}  // namespace

host::HostObject& PlaceholderScreen::Build(const std::string& heading, const std::string& text,
                                           const std::vector<Way>& ways) {
    // Runs before anything else so that the loader exists for the buttons and the content for
    // callers that read it after Build.
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("PlaceholderCanvas");
    host::HostObject& left = host::UiFactory::CreateEmpty(root, "ZibboArea");
    auto& area = *left.GetComponent<host::RectTransform>();
    area.Stretch();
    area.anchorMax.x = 0.34f;
    MascotStage::Create(left, {0.5f, 0.1f}, 560);
    SceneArt::AddLabel(root, "Heading", "<b>" + heading + "</b>", 110, {0.66f, 0.84f}, {0, 0}, {1150, 160})
        .Rect()
        .pivot = {0.5f, 0.5f};
    host::Text& body = SceneArt::AddLabel(root, "Text", text, 48, {0.66f, 0.64f}, {0, 0}, {1100, 200});
    body.Rect().pivot = {0.5f, 0.5f};
    body.wrap = true;
    for (size_t i = 0; i < ways.size(); ++i) {
        // Centres the buttons on 0.66: one stands there, two at 0.59 and 0.73. Inside the loop the
        // list has an entry, so size() - 1 can't wrap.
        const float spread = static_cast<float>(i) - static_cast<float>(ways.size() - 1) / 2;
        AddWay(root, ways[i], 0.66f + 0.14f * spread);
    }
    return root;
}
