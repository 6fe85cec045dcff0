/*
 * Builds the board for the intro and the outro from one layout, with the kind choosing the names,
 * the loading picture and Zibbo's move. Create hangs the rays, the cards and a PhonicsIntro
 * component on one frame and fills the component's lists. An animator on that same frame then
 * drives it through named events. BuildScene wraps this with the managers, the canvas and Zibbo
 * himself.
 */
#include "scenes/SetBoard.h"

#include <string>

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/intro/LoadingPicture.h"
#include "lesson/intro/PhonicsIntro.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "scenes/MascotStage.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"

namespace {

// Holds the card grid: three columns 350 apart take 2 * 350 + 320 = 1020 units, two rows 400 apart
// take 776.
constexpr host::Vec2 kBoardSize{1100, 820};
constexpr host::Vec2 kCardSize{320, 376};
constexpr float kZibboShare = 0.36f;  // of the screen's width, on the left
const char* const kSounds[] = {"Audio/Sfx/pop", "Audio/Sfx/bloop", "Audio/Sfx/twinkle"};

// Card i of the two rows of three, read left to right, top row first.
void AddCard(host::HostObject& board, int i, PhonicsIntro& intro) {
    // Both lists grow in card order, so the same index in wordSprites and phonicLabels means the
    // same card.
    const SceneArt::WordCard card = SceneArt::AddWordCard(board, "Card" + std::to_string(i), i, kCardSize);
    intro.wordSprites.push_back(card.picture);
    intro.phonicLabels.push_back(card.label);
}

// A thought bubble from Zibbo with a dot for each word.
LoadingPicture& AddLoadingPicture(host::HostObject& board) {
    host::Image& bubble = SceneArt::AddPicture(board, "Loading", "bubble");
    bubble.Rect().Anchor({0.5f, 0.5f}, {-120, 120}, {720, 360});
    auto& loading = bubble.Object().AddComponent<LoadingPicture>();
    SceneArt::AddLabel(bubble.Object(), "Words", "Getting your words ready...", 40, {0.5f, 0.5f}, {34, 90}, {560, 60});
    for (int i = 0; i < 6; ++i) {
        host::Image& dot = SceneArt::AddPicture(bubble.Object(), "Dot" + std::to_string(i), "dot");
        // The dots run from 34 - 210 = -176 to 34 + 210 = 244, so the row is centred on 34, as the
        // words above it are.
        dot.Rect().Anchor({0.5f, 0.5f}, {34 + 84 * (static_cast<float>(i) - 2.5f), 10}, {56, 56});
        loading.dots.push_back(&dot);
    }
    loading.Hide();
    return loading;
}

void ListenToTheAnimation(host::Animator& animator, PhonicsIntro& intro) {
    // The names must match the events in the animation's data; any other name is ignored. isIntro
    // is read when the event arrives, not when subscribing.
    animator.OnEvent.Subscribe([&intro](const std::string& name) {
        if (name == "PlaySFX") intro.PlaySFX();
        if (name == "FadeRays") intro.FadeRays();
        if (name == "Zibbo") ZibboAnimationManager::PlayAnimation(intro.isIntro ? "hi" : "yay");
    });
}

}  // namespace

void SetBoard::BuildScene(Kind kind) {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas(kind == Intro ? "IntroCanvas" : "OutroCanvas");
    Create(root, kind);
    // Zibbo after the board, so that the rays shine behind him.
    host::HostObject& left = SceneArt::AddColumn(root, "ZibboArea", 0, kZibboShare);
    MascotStage::Create(SceneArt::AddBox(left, "ZibboBox", {0.5f, 0}, {640, 1000}), {0.5f, 0.15f}, 640);
}

PhonicsIntro& SetBoard::Create(host::HostObject& parent, Kind kind) {
    const bool isIntro = kind == Intro;
    host::HostObject& frame = SceneArt::AddColumn(parent, "SetFrame", kZibboShare, 1);
    frame.AddComponent<host::AudioSource>();
    auto& intro = frame.AddComponent<PhonicsIntro>();
    intro.isIntro = isIntro;
    // The rays join the frame before the board, which puts them behind the cards.
    intro.rays = &SceneArt::AddRays(frame, {0.5f, 0.5f}, 1500);
    host::HostObject& board = SceneArt::AddBox(frame, "Board", {0.5f, 0.5f}, kBoardSize);
    for (int i = 0; i < 6; ++i) AddCard(board, i, intro);
    // The outro leaves loadingPicture unset, so code that uses it has to allow for that. In the
    // intro it comes after the cards and so lies over them.
    if (isIntro) intro.loadingPicture = &AddLoadingPicture(board);
    for (const char* sound : kSounds) intro.sfx.push_back(PackagedMedia::Clip(sound));
    // Added last, so it binds its tracks to the finished board.
    auto& animator = frame.AddComponent<host::Animator>();
    animator.Load(Controller);
    ListenToTheAnimation(animator, intro);
    return intro;
}
