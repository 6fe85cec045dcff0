/*
 * Sends the three buttons through StopAndFade, which stops the recorder before it asks for the
 * fade. The back key calls HomeButton too, through a subscription held only while the component is
 * enabled.
 */
#include "lesson/intro/LoadNextScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "assessment/KYRecorder.h"
#include "host/core/SceneManager.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

// Compared exactly with the active scene's name, so renaming a scene means changing it here too.
constexpr std::array<const char*, 3> kBackKeyScenes = {"Reading", "Gallery 2", "Trophy Gallery"};

}  // namespace

void LoadNextScene::OnEnable() {
    const std::string& scene = host::SceneManager::ActiveSceneName();
    if (std::find(kBackKeyScenes.begin(), kBackKeyScenes.end(), scene) == kBackKeyScenes.end()) return;
    backListener = SwipeManager::OnReturnButtonDetected.Listen([this] { HomeButton(); });
}

void LoadNextScene::OnDisable() {
    // The listener captures this, so it must not stay subscribed once the component is disabled.
    backListener.Reset();
}

void LoadNextScene::HomeButton() {
    StopAndFade("Title");
}

void LoadNextScene::SkipButton() {
    StopAndFade("Gallery 2");
}

void LoadNextScene::ReadingButton() {
    StopAndFade("Reading");
}

void LoadNextScene::StopAndFade(const char* scene) {
    KrelbyLabs::KYRecorder::StopRecording(0);
    SceneLoader::Instance().FadeToScene(scene, host::Color::White());
}
