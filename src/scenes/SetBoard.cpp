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

constexpr host::Vec2 kBoardSize{1100, 820};
constexpr host::Vec2 kCardSize{320, 376};
constexpr float kColumnStep = 350;
constexpr float kRowStep = 400;
constexpr float kZibboShare = 0.36f;  // of the screen's width, on the left
const char* const kSounds[] = {"Audio/Sfx/pop", "Audio/Sfx/bloop", "Audio/Sfx/twinkle"};

// A region of the screen from `from` to `to` of its width.
host::HostObject& Column(host::HostObject& parent, const std::string& name, float from, float to) {
    host::HostObject& column = host::UiFactory::CreateEmpty(parent, name);
    auto& rect = *column.GetComponent<host::RectTransform>();
    rect.Stretch();
    rect.anchorMin.x = from;
    rect.anchorMax.x = to;
    return column;
}

// A box of `size` units at `anchor` of its parent.
host::HostObject& Box(host::HostObject& parent, const std::string& name, host::Vec2 anchor, host::Vec2 size) {
    host::HostObject& box = host::UiFactory::CreateEmpty(parent, name);
    box.GetComponent<host::RectTransform>()->Anchor(anchor, {0, 0}, size);
    return box;
}

// Card i of the two rows of three, read left to right, top row first.
void AddCard(host::HostObject& board, int i, PhonicsIntro& intro) {
    host::Image& card = SceneArt::AddPicture(board, "Card" + std::to_string(i), "card");
    const host::Vec2 at{kColumnStep * static_cast<float>(i % 3 - 1), kRowStep * (i < 3 ? 0.5f : -0.5f)};
    card.Rect().Anchor({0.5f, 0.5f}, at, kCardSize);
    card.Rect().pivot = {0.5f, 0.5f};
    host::Image& picture = host::UiFactory::CreateImage(card.Object(), "Picture");
    picture.raycastTarget = false;
    picture.preserveAspect = true;
    picture.Rect().Anchor({0.5f, 1}, {0, -30}, {200, 200});
    intro.wordSprites.push_back(&picture);
    host::Text& label = SceneArt::AddLabel(card.Object(), "Label", "", 110, {0.5f, 0}, {0, 30}, {300, 112});
    label.fontStyle = host::FontStyle::Bold;
    intro.phonicLabels.push_back(&label);
}

// A thought bubble from Zibbo with a dot for each word.
LoadingPicture& AddLoadingPicture(host::HostObject& board) {
    host::Image& bubble = SceneArt::AddPicture(board, "Loading", "bubble");
    bubble.Rect().Anchor({0.5f, 0.5f}, {-120, 120}, {720, 360});
    auto& loading = bubble.Object().AddComponent<LoadingPicture>();
    SceneArt::AddLabel(bubble.Object(), "Words", "Getting your words ready...", 40, {0.5f, 0.5f}, {34, 90}, {560, 60});
    for (int i = 0; i < 6; ++i) {
        host::Image& dot = SceneArt::AddPicture(bubble.Object(), "Dot" + std::to_string(i), "dot");
        dot.Rect().Anchor({0.5f, 0.5f}, {34 + 84 * (static_cast<float>(i) - 2.5f), 10}, {56, 56});
        loading.dots.push_back(&dot);
    }
    loading.Hide();
    return loading;
}

void ListenToTheAnimation(host::Animator& animator, PhonicsIntro& intro) {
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
    host::HostObject& left = Column(root, "ZibboArea", 0, kZibboShare);
    MascotStage::Create(Box(left, "ZibboBox", {0.5f, 0}, {640, 1000}), {0.5f, 0.15f}, 640);
}

PhonicsIntro& SetBoard::Create(host::HostObject& parent, Kind kind) {
    const bool isIntro = kind == Intro;
    host::HostObject& frame = Column(parent, "SetFrame", kZibboShare, 1);
    frame.AddComponent<host::AudioSource>();
    auto& intro = frame.AddComponent<PhonicsIntro>();
    intro.isIntro = isIntro;
    intro.rays = &SceneArt::AddRays(frame, {0.5f, 0.5f}, 1500);
    host::HostObject& board = Box(frame, "Board", {0.5f, 0.5f}, kBoardSize);
    for (int i = 0; i < 6; ++i) AddCard(board, i, intro);
    if (isIntro) intro.loadingPicture = &AddLoadingPicture(board);
    for (const char* sound : kSounds) intro.sfx.push_back(PackagedMedia::Clip(sound));
    // Added last, so it binds its tracks to the finished board.
    auto& animator = frame.AddComponent<host::Animator>();
    animator.Load(Controller);
    ListenToTheAnimation(animator, intro);
    return intro;
}
