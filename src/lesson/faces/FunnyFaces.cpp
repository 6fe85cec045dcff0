#include "lesson/faces/FunnyFaces.h"

#include <filesystem>

#include "accounts/UserManager.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/camera/CameraFeed.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/ScreenCapture.h"
#include "host/util/Random.h"
#include "lesson/faces/PhotoAlbum.h"
#include "lesson/voice/Paced.h"
#include "lesson/voice/VOManager.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "ui/SceneLoader.h"

namespace {

constexpr double kBeforeInvitation = 1;
constexpr double kSnapshotWait = 2;
constexpr double kBreath = 0.25;

void SetBool(host::Animator* animator, const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

}  // namespace

FunnyFaces::FunnyFaces() = default;
FunnyFaces::~FunnyFaces() = default;

std::string FunnyFaces::ChooseCamera(const std::vector<host::CameraDevice>& devices) {
    std::string chosen;
    for (const auto& device : devices) {
        if (device.isFrontFacing) chosen = device.name;
    }
    return chosen;
}

void FunnyFaces::OnStart() {
    if (auto* mascot = ZibboAnimationManager::instance; mascot && mascot->animator) {
        snapshotListener = mascot->animator->OnEvent.Listen([this](const std::string& name) {
            if (name == SnapshotEvent) StartRoutine(TakePicture());
        });
    }
    StartRoutine(_Start());
}

void FunnyFaces::OnFrame() {
    // The same picture with new pixels: setting it again tells the renderer to upload them.
    if (cameraTexture && cameraTexture->Update() && cameraFeed) cameraFeed->SetPicture(cameraTexture->GetPicture());
}

void FunnyFaces::OnDisable() {
    StopCamera();
    DeletePhotos();
}

void FunnyFaces::StartCamera() {
    cameraTexture = std::make_unique<host::CameraFeed>(ChooseCamera(host::CameraFeed::Devices()));
    cameraTexture->Play();
    if (cameraFeed) cameraFeed->SetPicture(cameraTexture->GetPicture());
}

void FunnyFaces::StopCamera() {
    if (!cameraTexture) return;
    cameraTexture->Stop();
    cameraTexture.reset();
    if (cameraFeed) cameraFeed->SetPicture(nullptr);
}

host::Routine FunnyFaces::_Start() {
    StartCamera();
    co_await host::WaitSeconds{kBeforeInvitation};
    co_await Paced::Say(Invitation);
    SetBool(buttonAnimator, "Pulse", true);
    StartRoutine(_RepeatInvitation());
}

host::Routine FunnyFaces::_RepeatInvitation() {
    while (true) {
        co_await host::WaitSeconds{voRepeatInterval};
        co_await Paced::Say(Invitation);
    }
}

void FunnyFaces::CameraButton() {
    // The button hides itself, but a second tap can land while it fades: one press, two photos.
    if (photosStarted) return;
    photosStarted = true;
    StopAllRoutines();
    VOManager::Stop();
    StartRoutine(_TakePhotos());
}

host::Routine FunnyFaces::_TakePhotos() {
    SetBool(buttonAnimator, "Pulse", false);
    SetBool(buttonAnimator, "Hide", true);
    co_await Paced::Say("can you copy Zibbo");
    co_await _Pose();
    co_await Paced::Move("giggle");
    co_await Paced::Say("very silly face");
    co_await host::WaitSeconds{kBreath};
    co_await Paced::Say("Zibbo thinks thats very funny");
    co_await Paced::Move("laugh");
    co_await Paced::Say("this is great fun lets do another one");
    co_await host::WaitSeconds{kBreath};
    co_await Paced::Say("can you copy Zibbo");
    co_await _Pose();
    co_await Paced::Say("awesome faces");
    co_await Paced::Move("giggle");
    // The polaroids never show an empty frame, however slowly the last photo was written.
    co_await host::WaitUntil{[this] { return photoCount == snapshotsStarted; }};
    SetBool(cameraFlashAnimator, "Hide", true);
    SetBool(polaroidAnimator, "Show", true);
    StopCamera();
}

// The logo comes into the picture and the top bar leaves it while Zibbo holds the pose; the pose's
// own event takes the snapshot.
host::Routine FunnyFaces::_Pose() {
    if (animationTriggers.empty()) {
        host::Log::Warning("Funny faces: no poses to pull; no photo this time");
        co_return;
    }
    SetBool(topPanelAnimator, "Hide", true);
    SetBool(logoAnimator, "Hide", false);
    co_await Paced::Move(host::Random::Pick(animationTriggers));
    SetBool(topPanelAnimator, "Hide", false);
    SetBool(logoAnimator, "Hide", true);
}

// The polaroid shows the picture as drawn, so a photo that cannot be saved (a full disk, no folder
// for the child) still shows the pose.
host::Routine FunnyFaces::TakePicture() {
    const auto child = UserManager::CurrentUser();
    const std::filesystem::path file = child ? PhotoAlbum::NewPhoto(*child) : std::filesystem::path();
    // The path is known before the file exists, so leaving the scene now still deletes it; the
    // slot is taken now too, as a slow write can outlast the next pose.
    const bool first = snapshotsStarted == 0;
    (first ? pathA : pathB) = file.string();
    ++snapshotsStarted;
    auto drawn = std::make_shared<std::shared_ptr<host::Picture>>();
    host::ScreenCapture::CaptureScreenshot(file, [drawn](std::shared_ptr<host::Picture> picture) {
        *drawn = std::move(picture);
    });
    if (cameraShutter) cameraShutter->Play();
    if (cameraFlashAnimator) cameraFlashAnimator->SetTrigger("Flash");
    co_await host::WaitSeconds{kSnapshotWait};
    // A slow device may still be writing it.
    co_await host::WaitWhile{[] { return host::ScreenCapture::Busy(); }};
    SetBool(logoAnimator, "Hide", true);
    if (!photoNotKeptTold && (file.empty() || !std::filesystem::exists(file))) {
        photoNotKeptTold = true;
        host::Log::Warning("Funny faces: the photos cannot be saved (is the disk full?); the polaroids show them as taken");
    }
    (first ? photoA : photoB) = *drawn;
    if (host::Image* polaroid = first ? polaroidA : polaroidB) polaroid->SetPicture(*drawn);
    ++photoCount;
}

void FunnyFaces::NextButton() {
    StopCamera();
    DeletePhotos();
    SceneLoader::Instance().FadeToScene(OutroScene, host::Color::White());
}

void FunnyFaces::DeletePhotos() {
    for (std::string* path : {&pathA, &pathB}) {
        if (path->empty()) continue;
        PhotoAlbum::Delete(*path);
        path->clear();
    }
}
