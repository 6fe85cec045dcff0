/*
 * Builds the closing screen in code, with rays, mascot, heading, stars and home button under one
 * "Party" object. An animator on that object sets the pace: its named events are passed on to the
 * celebration, to the Congratulations component and to the mascot's wave. The mascot may be
 * missing, and the rest is then built all the same.
 */
#include "scenes/CongratulationsScene.h"

#include <string>

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/intro/Congratulations.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "scenes/MascotStage.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

// Fractions of the party area, y up. The first four mirror each other about the middle (0.16 with
// 0.84, 0.27 with 0.73); the fifth sits alone, low on the left.
constexpr host::Vec2 kStars[] = {{0.16f, 0.62f}, {0.27f, 0.84f}, {0.73f, 0.84f}, {0.84f, 0.62f}, {0.12f, 0.3f}};

// Zibbo's goodbye goes into his own voice, which his wave speaks; without him a plain source
// keeps the scene whole.
Congratulations& AddCongratulations(host::Figure* zibbo, host::HostObject& root) {
    host::HostObject& holder = zibbo ? zibbo->Object() : host::HostObject::Create("Congratulations", &root);
    if (!zibbo) holder.AddComponent<host::AudioSource>();
    auto& congratulations = holder.AddComponent<Congratulations>();
    congratulations.byebye = PackagedMedia::Clip("Audio/Zibbo/byebye");
    return congratulations;
}

// The names must match the events in the controller's animation exactly; any other name is passed
// over. The wave is skipped when there is no mascot, while the other two events work without him.
void ListenToTheParty(host::Animator& party, Congratulations& congratulations, host::Figure* zibbo) {
    party.OnEvent.Subscribe([&congratulations, zibbo](const std::string& name) {
        if (name == "Cheer") ZibboAnimationManager::PlayCelebration();
        if (name == "SetClip") congratulations.SetClip();
        if (name == "ByeBye" && zibbo) zibbo->GetAnimator().SetTrigger("byebye");
    });
}

}  // namespace

void CongratulationsScene::Build() {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("CongratulationsCanvas");
    host::HostObject& party = host::UiFactory::CreateEmpty(root, "Party");
    // Stretched over its parent, so that the fractions used below count across the whole canvas.
    party.GetComponent<host::RectTransform>()->Stretch();
    SceneArt::AddRays(party, {0.5f, 0.42f}, 1700).color.a = 0.9f;
    host::HostObject& middle = host::UiFactory::CreateEmpty(party, "ZibboArea");
    middle.GetComponent<host::RectTransform>()->Stretch();
    // Can be null, which AddCongratulations and ListenToTheParty both allow for.
    host::Figure* zibbo = MascotStage::Create(middle, {0.5f, 0.08f}, 620, "laugh");

    host::Text& heading =
        SceneArt::AddLabel(party, "Heading", "<b>You did it!</b>", 150, {0.5f, 0.86f}, {0, 0}, {1200, 200});
    heading.color = Palette::Warm;
    heading.Rect().pivot = {0.5f, 0.5f};
    for (size_t i = 0; i < std::size(kStars); ++i) {
        host::Image& star = SceneArt::AddPicture(party, "Star" + std::to_string(i), "star");
        star.Rect().Anchor(kStars[i], {0, 0}, {170, 170});
        // A middle pivot centres the star on its anchor and makes it grow from its own centre.
        star.Rect().pivot = {0.5f, 0.5f};
    }
    // Made before the home button, whose handler keeps a reference to it.
    auto& congratulations = AddCongratulations(zibbo, root);
    host::Button& home = SceneArt::AddRoundButton(party, "Home", "home", Palette::Action, 210);
    auto& place = *home.Object().GetComponent<host::RectTransform>();
    place.Anchor({0.84f, 0.2f}, {0, 0}, {210, 210});
    place.pivot = {0.5f, 0.5f};
    home.onClick.Subscribe([&congratulations] { congratulations.ToTitleScreen(); });

    auto& animator = party.AddComponent<host::Animator>();
    animator.Load(Controller);
    ListenToTheParty(animator, congratulations, zibbo);
}
