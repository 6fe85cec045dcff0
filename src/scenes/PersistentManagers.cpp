/*
 * Sets up what must outlive a single scene, and can be called at the start of any scene. The
 * loader, swipe and content managers are built only when no instance exists, so a repeated call
 * adds no second one. The others are reached through their own Instance or Create calls.
 */
#include "scenes/PersistentManagers.h"

#include "accounts/UserManager.h"
#include "content/ContentManager.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "lesson/phonics/LateScores.h"
#include "lesson/voice/VOManager.h"
#include "scenes/PromotionOverlays.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

void CreateSceneLoader() {
    host::Canvas& fader = host::UiFactory::CreateCanvas("SceneLoader");
    fader.sortOrder = 1000;
    host::Image& overlay = host::UiFactory::CreateImage(fader.Object(), "FadeSprite", host::Color::Clear());
    // The overlay covers the whole screen above the other canvases, even while clear, so it must
    // not take the presses meant for them.
    overlay.raycastTarget = false;
    overlay.Rect().Stretch();
    fader.Object().AddComponent<SceneLoader>().fadeSprite = &overlay;
}

}  // namespace

void PersistentManagers::Ensure() {
    if (!SceneLoader::HasInstance()) CreateSceneLoader();
    if (!SwipeManager::HasInstance()) host::HostObject::Create("SwipeManager").AddComponent<SwipeManager>();
    if (!ContentManager::HasInstance()) host::HostObject::Create("ContentManager").AddComponent<ContentManager>();
    UserManager::Instance();
    VOManager::Instance();
    LateScores::Instance();
    PromotionOverlays::Create();
}
