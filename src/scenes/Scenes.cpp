/*
 * Hands the scene manager a name and a build function for each scene of the game. Add wraps the
 * build function, so whenever the manager runs it the scene is built first and its duration timer
 * is placed in it afterwards.
 */
#include "scenes/Scenes.h"

#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "promotion/SceneDuration.h"
#include "scenes/CongratulationsScene.h"
#include "scenes/FunnyFacesScene.h"
#include "scenes/FunnyNoisesScene.h"
#include "scenes/ListenScene.h"
#include "scenes/TitleScene.h"
#include "scenes/PhonicsIntroScene.h"
#include "scenes/PhonicsOutroScene.h"
#include "scenes/PhonicsSceneBuilder.h"
#include "scenes/ProgressScene.h"
#include "scenes/SplashScene.h"

namespace {

// Every scene carries its timer, which reports how long the scene was open when it is left.
void Add(const char* name, void (*build)()) {
    // A name that is already taken keeps its present builder, so calling Register a second time
    // changes nothing.
    if (host::SceneManager::IsRegistered(name)) return;
    // The function pointer is captured by value, since `build` is a parameter that is gone when
    // the manager calls this.
    host::SceneManager::Register(name, [build] {
        build();
        host::HostObject::Create("SceneDuration").AddComponent<SceneDuration>();
    });
}

}  // namespace

void Scenes::Register() {
    Add(SplashScene::Name, SplashScene::Build);
    Add(TitleScene::Name, TitleScene::Build);
    Add(PhonicsIntroScene::Name, PhonicsIntroScene::Build);
    Add(PhonicsSceneBuilder::Name, PhonicsSceneBuilder::Build);
    Add(FunnyFacesScene::Name, FunnyFacesScene::Build);
    Add(FunnyNoisesScene::Name, FunnyNoisesScene::Build);
    Add(PhonicsOutroScene::Name, PhonicsOutroScene::Build);
    Add(ListenScene::Name, ListenScene::Build);
    Add(CongratulationsScene::Name, CongratulationsScene::Build);
    Add(ProgressScene::Name, ProgressScene::Build);
}
