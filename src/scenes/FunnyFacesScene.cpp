/*
 * Builds the photo game's canvas and hands its parts to one FunnyFaces component, which works
 * through the pointers it is given. That component is made first, because the helpers fill in its
 * fields and the button handlers keep a reference to it. The order of the calls in Build() is also
 * the order of the layers, from the camera feed at the back to the flash in front. Layers that
 * only show something take no touches, so the buttons beneath them can still be reached.
 */
#include "scenes/FunnyFacesScene.h"

#include <string>
#include <vector>

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/camera/CameraFeed.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/CoverParent.h"
#include "host/ui/Group.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "lesson/faces/FunnyFaces.h"
#include "scenes/MascotStage.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

// Given both to the game as its triggers and to the mascot, so the two must keep the same names.
const std::vector<std::string> kPoses = {"poseTongue", "poseSurprise", "poseCheeky", "poseMonster"};
constexpr const char* kArt = "FunnyFaces";
constexpr float kPolaroidScale = 1.3f;
// The photo's window in the polaroid picture (608 × 440, y down): 48..560 across, 44..332 down.
constexpr host::Vec2 kWindowMin{48 / 608.0f, 1 - 332 / 440.0f};
// Anchors count upwards, so the lower edge, 332 down, becomes the minimum (1 - 332/440 = 0.245)
// and the upper edge, 44 down, the maximum (0.9). The window is 512 × 288, which is 16:9.
constexpr host::Vec2 kWindowMax{560 / 608.0f, 1 - 44 / 440.0f};

host::Image& AddCameraFeed(host::HostObject& root) {
    host::Image& feed = host::UiFactory::CreateImage(root, "CameraFeed");
    feed.raycastTarget = false;
    // The cast keeps the fraction: in whole numbers, a feed of 1280 × 720 would give 1 instead of
    // 1.78.
    feed.Object().AddComponent<host::CoverParent>().aspect =
        static_cast<float>(host::CameraFeed::Width) / host::CameraFeed::Height;
    return feed;
}

host::Image& AddLogo(host::HostObject& root) {
    host::Image& logo = SceneArt::AddPicture(root, "Logo", "logo", kArt);
    // Read before Anchor() is given a size, so the logo keeps the one AddPicture gave it.
    const host::Vec2 size = logo.Rect().sizeDelta;
    // With anchor and pivot both in the bottom right corner, the logo stays 48 units from either
    // edge whatever its size.
    logo.Rect().Anchor({1, 0}, {-48, 48}, size);
    logo.Rect().pivot = {1, 0};
    return logo;
}

// A polaroid card with its photo over the card's window; the photo is what the game fills.
host::Image& AddPolaroid(host::HostObject& board, const std::string& name, host::Vec2 at) {
    host::Image& card = SceneArt::AddPicture(board, name, "polaroid", kArt);
    const host::Vec2 size = card.Rect().sizeDelta;
    // A card of 608 × 440 becomes about 790 × 572.
    card.Rect().Anchor({0.5f, 0.5f}, at, {size.x * kPolaroidScale, size.y * kPolaroidScale});
    card.Rect().pivot = {0.5f, 0.5f};
    host::Image& photo = host::UiFactory::CreateImage(card.Object(), "Photo");
    photo.raycastTarget = false;
    // Stretch comes first, as it sets the anchors to the whole card; the next two lines then draw
    // them in to the window. Being fractions, they fit at any card scale.
    photo.Rect().Stretch();
    photo.Rect().anchorMin = kWindowMin;
    photo.Rect().anchorMax = kWindowMax;
    return photo;
}

host::Group& AddPolaroids(host::HostObject& root, FunnyFaces& faces) {
    host::HostObject& board = host::UiFactory::CreateEmpty(root, "Polaroids");
    board.GetComponent<host::RectTransform>()->Stretch();
    auto& group = board.AddComponent<host::Group>();
    // Starts unseen; the group's alpha covers the dim and both cards together.
    group.alpha = 0;
    host::Image& dim = host::UiFactory::CreateImage(board, "Dim", Palette::Ink.WithAlpha(0.55f));
    // The dim lies over the full screen even while transparent, and would otherwise swallow the
    // touches meant for what is behind it.
    dim.raycastTarget = false;
    dim.Rect().Stretch();
    // The centres are 880 apart and a card is about 790 wide, which leaves some 90 units between
    // the two. The dim was made before them and so lies behind.
    faces.polaroidA = &AddPolaroid(board, "PolaroidA", {-440, 10});
    faces.polaroidB = &AddPolaroid(board, "PolaroidB", {440, -30});
    faces.polaroidAnimator = &SceneArt::Animate(board, std::string(FunnyFacesScene::Folder) + "Polaroids");
    return group;
}

host::Button& AddTopPanel(host::HostObject& root, FunnyFaces& faces) {
    host::HostObject& panel = host::UiFactory::CreateEmpty(root, "TopPanel");
    auto& band = *panel.GetComponent<host::RectTransform>();
    // Stretched first, then both anchors are moved to the top edge. With the pivot there too, a
    // size of {0, 260} means the full width and 260 units hanging down.
    band.Stretch();
    band.anchorMin = {0, 1};
    band.pivot = {0.5f, 1};
    band.sizeDelta = {0, 260};
    panel.AddComponent<host::Group>();
    host::Button& next = SceneArt::AddRoundButton(panel, "Next", "arrow", Palette::Action, 190);
    next.Object().GetComponent<host::RectTransform>()->Anchor({1, 0.5f}, {-150, 0}, {190, 190});
    next.onClick.Subscribe([&faces] { faces.NextButton(); });
    faces.topPanelAnimator = &SceneArt::Animate(panel, std::string(FunnyFacesScene::Folder) + "TopPanel");
    return next;
}

host::Button& AddCameraButton(host::HostObject& root, FunnyFaces& faces) {
    host::Button& button = SceneArt::AddRoundButton(root, "CameraButton", "camera", Palette::Action, 270, kArt);
    button.Object().GetComponent<host::RectTransform>()->Anchor({0.78f, 0.17f}, {0, 0}, {270, 270});
    button.onClick.Subscribe([&faces] { faces.CameraButton(); });
    faces.buttonAnimator = &SceneArt::Animate(button.Object(), "Scenes/Common/PulsingButton");
    return button;
}

host::Image& AddFlash(host::HostObject& root) {
    host::Image& flash = host::UiFactory::CreateImage(root, "Flash", host::Color::White().WithAlpha(0));
    // The flash is the front layer, so taking touches would block every button on the screen.
    flash.raycastTarget = false;
    flash.Rect().Stretch();
    return flash;
}

}  // namespace

void FunnyFacesScene::Build() {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("FunnyFacesCanvas");
    auto& faces = host::HostObject::Create("FunnyFaces", &root).AddComponent<FunnyFaces>();
    faces.animationTriggers = kPoses;
    faces.cameraFeed = &AddCameraFeed(root);
    // The mascot's column is the left 42 % of the screen.
    MascotStage::Create(SceneArt::AddColumn(root, "ZibboArea", 0, 0.42f), {0.45f, 0.03f}, 660, "giggle", kPoses);
    faces.logoAnimator = &SceneArt::Animate(AddLogo(root).Object(), std::string(Folder) + "Logo");
    AddPolaroids(root, faces);
    AddTopPanel(root, faces);
    AddCameraButton(root, faces);
    faces.cameraFlashAnimator = &SceneArt::Animate(AddFlash(root).Object(), std::string(Folder) + "Flash");
    faces.cameraShutter = &faces.Object().AddComponent<host::AudioSource>();
    faces.cameraShutter->SetClip(PackagedMedia::Clip("Audio/Sfx/cameraShutter"));
}
