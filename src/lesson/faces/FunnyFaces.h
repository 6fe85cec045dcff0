#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/camera/CameraDevice.h"
#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"

namespace host {
class Animator;
class AudioSource;
class CameraFeed;
class Image;
class Picture;
}  // namespace host

// The photo game: the front camera fills the screen with Zibbo in front of it; the camera button
// makes him pull two faces, and at the moment of each pose (the pose's "TakePicture" event) the
// screen is captured with a flash, the shutter's sound and the logo in the picture. The two photos
// then show as polaroids. They live only as long as the game: Next, or leaving the scene any other
// way, deletes them.
class FunnyFaces : public host::Behaviour {
  public:
    static constexpr const char* OutroScene = "PhonicsOutro";
    static constexpr const char* SnapshotEvent = "TakePicture";
    static constexpr const char* Invitation = "press the button to take a photo with Zibbo";

    std::unique_ptr<host::CameraFeed> cameraTexture;
    host::Image* cameraFeed = nullptr;
    host::Animator* buttonAnimator = nullptr;
    host::Animator* topPanelAnimator = nullptr;
    host::Animator* logoAnimator = nullptr;
    host::Animator* cameraFlashAnimator = nullptr;
    host::Animator* polaroidAnimator = nullptr;
    host::AudioSource* cameraShutter = nullptr;
    float voRepeatInterval = 5;
    std::vector<std::string> animationTriggers;
    int photoCount = 0;
    host::Image* polaroidA = nullptr;
    std::shared_ptr<host::Picture> photoA;
    std::string pathA;
    host::Image* polaroidB = nullptr;
    std::shared_ptr<host::Picture> photoB;
    std::string pathB;

    FunnyFaces();
    ~FunnyFaces() override;

    void CameraButton();
    void NextButton();
    void StopCamera();
    // The name of the last camera facing the user; "" (the default camera) when none does.
    static std::string ChooseCamera(const std::vector<host::CameraDevice>& devices);

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    host::Routine _Start();
    host::Routine _RepeatInvitation();
    host::Routine _TakePhotos();
    host::Routine _Pose();
    host::Routine TakePicture();
    void StartCamera();
    void DeletePhotos();

    bool photosStarted = false;
    int snapshotsStarted = 0;
    bool photoNotKeptTold = false;
    host::Subscription snapshotListener;
};
