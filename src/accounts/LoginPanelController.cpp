#include "accounts/LoginPanelController.h"

#include <algorithm>

#include "accounts/SplashScreen.h"
#include "host/ui/Button.h"
#include "host/ui/Group.h"
#include "host/ui/Text.h"

namespace {

constexpr float backTabAlpha = 0.75f;

}  // namespace

void LoginPanelController::OnStart() {
    ReplaceInstance();
    if (defaultStartLogin) {
        LoginPanel();
    } else {
        CreateAccountPanel();
    }
    if (submitButton) submitButton->SetInteractable(false);
}

void LoginPanelController::OnDestroy() {
    UnregisterInstance();
}

void LoginPanelController::LoginPanel() {
    activePanels = 2;
    ShowMode(true);
}

void LoginPanelController::CreateAccountPanel() {
    activePanels = 3;
    ShowMode(false);
}

void LoginPanelController::ShowMode(bool signIn) {
    if (repeatPasswordPanel) repeatPasswordPanel->SetActive(!signIn);
    if (loginPanelButton) loginPanelButton->alpha = signIn ? 1 : backTabAlpha;
    if (registerPanelButton) registerPanelButton->alpha = signIn ? backTabAlpha : 1;
    if (loginButton) loginButton->SetInteractable(!signIn);
    if (createAccountButton) createAccountButton->SetInteractable(signIn);
    if (submitLabel) submitLabel->text = signIn ? signInLabel : createAccountLabel;
    if (SplashScreen::instance) SplashScreen::instance->SetLoginOrRegister(signIn);
    ActivateSubmitButton();
}

// Only the markers of the fields the mode needs count (the repeated password is the last), so a
// repeated password typed before the parent went back to signing in cannot keep the sign-in from
// being submitted.
void LoginPanelController::ActivateSubmitButton() {
    auto needed = fieldComplete.begin() + std::min<size_t>(std::max(activePanels, 0), fieldComplete.size());
    panelsComplete = static_cast<int>(std::count_if(fieldComplete.begin(), needed, [](const host::Selectable* marker) {
        return marker && marker->interactable();
    }));
    if (submitButton) submitButton->SetInteractable(panelsComplete == activePanels);
}
