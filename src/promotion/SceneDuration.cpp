/*
 * Times the stretch from enabling to disabling and sends it as one event. Each enabling starts
 * afresh, so a second stretch does not include the first.
 */
#include "promotion/SceneDuration.h"

#include "host/core/GameClock.h"
#include "host/core/SceneManager.h"
#include "host/util/Analytics.h"

void SceneDuration::OnEnable() {
    sceneName = host::SceneManager::ActiveSceneName();
    loadedAt = host::GameClock::RealTimeSinceStartup();
}

void SceneDuration::OnDisable() {
    const double seconds = host::GameClock::RealTimeSinceStartup() - loadedAt;
    host::Analytics::Send("TimeInScene", {{"sceneName", sceneName},
                                          {"timeInScene", seconds}});
}
