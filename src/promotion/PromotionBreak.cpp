#include "promotion/PromotionBreak.h"

#include "host/core/GameClock.h"
#include "host/core/SceneManager.h"
#include "promotion/InterstitialAdManager.h"
#include "promotion/RatingPopUPManager.h"
#include "promotion/RunInterstitialAdManager.h"
#include "promotion/ShowGates.h"
#include "ui/SceneLoader.h"

void PromotionBreak::OnStart() {
    StartRoutine(_Offer());
}

bool PromotionBreak::SceneChanging() {
    return host::SceneManager::IsLoadPending() || (SceneLoader::HasInstance() && SceneLoader::instance->IsFading());
}

bool PromotionBreak::StartDelayOver() {
    const auto* rating = RatingPopUPManager::instance;
    const auto* ads = InterstitialAdManager::instance;
    return (rating && ShowGates::StartDelayPassed(rating->secondsFromStartTime)) ||
           (ads && ShowGates::StartDelayPassed(ads->secondSinceStartTime));
}

host::Routine PromotionBreak::_Offer() {
    co_await host::WaitWhile{[] { return SceneChanging(); }};
    co_await host::WaitRealSeconds{delaySeconds};
    if (waitForStartDelay) co_await host::WaitUntil{[] { return StartDelayOver(); }};
    // Never over a panel that holds the app already (the parent gate, the network panel).
    co_await host::WaitWhile{[] { return host::GameClock::TimeScale() == 0; }};
    // A child who has already moved on is not stopped on the way out.
    if (SceneChanging()) co_return;
    if (RatingPopUPManager::HasInstance() && RatingPopUPManager::instance->ShowRatingAppPopup()) co_return;
    if (InterstitialAdManager::CanShowImage()) RunInterstitialAdManager::CallInterstitialAdManager();
}
