#include "promotion/PromotionBreak.h"

#include "promotion/InterstitialAdManager.h"
#include "promotion/RatingPopUPManager.h"
#include "promotion/RunInterstitialAdManager.h"

void PromotionBreak::OnStart() {
    StartRoutine(_Offer());
}

host::Routine PromotionBreak::_Offer() {
    co_await host::WaitRealSeconds{delaySeconds};
    if (RatingPopUPManager::HasInstance() && RatingPopUPManager::instance->ShowRatingAppPopup()) co_return;
    if (InterstitialAdManager::CanShowImage()) RunInterstitialAdManager::CallInterstitialAdManager();
}
