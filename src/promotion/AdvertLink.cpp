/*
 * The interstitial's shown and closed events switch the button, and a press puts the question to
 * the parent gate. The answer returns through a static event; a pass opens the store page, then
 * closes the advert.
 */
#include "promotion/AdvertLink.h"

#include "host/core/HostObject.h"
#include "lesson/title/ParentGateManager.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/InterstitialAdManager.h"

void AdvertLink::OnEnable() {
    shown = InterstitialAdManager::OnInterstitialShown.Listen([this] { OnShown(); });
    closed = InterstitialAdManager::OnInterstitialClosed.Listen([this] {
        if (button) button->SetActive(false);
    });
}

void AdvertLink::OnDisable() {
    shown.Reset();
    closed.Reset();
    // A pending gate answer is dropped as well, so a pass that comes after disabling opens
    // nothing.
    gateAnswer.Reset();
}

void AdvertLink::OnShown() {
    const Ad* ad = InterstitialAdManager::ShownAd();
    if (button) button->SetActive(ad && !ad->GetAppID().empty());
}

void AdvertLink::OnPress() {
    const Ad* ad = InterstitialAdManager::ShownAd();
    if (!ad || ad->GetAppID().empty() || !gate) return;
    // Copied now, as the advert on screen may be gone by the time the gate answers.
    appID = ad->GetAppID();
    gateAnswer = ParentGateManager::OnParentGateComplete.Listen([this](bool passed) { OnGateComplete(passed); });
    gate().Open();
}

void AdvertLink::OnGateComplete(bool passed) {
    gateAnswer.Reset();
    if (!passed) return;
    if (auto* store = AppstoreHandler::Instance()) store->OpenAppInStore(appID);
    InterstitialAdManager::CloseImage();
}
