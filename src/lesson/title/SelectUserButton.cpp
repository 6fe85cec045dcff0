#include "lesson/title/SelectUserButton.h"

#include "accounts/UserManager.h"
#include "host/core/HostObject.h"
#include "host/ui/Text.h"
#include "lesson/title/TitleScreen.h"

void SelectUserButton::OnCreate() {
    text = Object().GetComponentInChildren<host::Text>(true);
}

void SelectUserButton::Init(std::shared_ptr<User> profile) {
    user = std::move(profile);
    if (!text) text = Object().GetComponentInChildren<host::Text>(true);
    if (text && user) text->text = user->UserName();
}

void SelectUserButton::SelectUser() {
    if (!user) return;
    UserManager::SetCurrentUser(user);
    // Kept at once, so the next start of the app greets the same child.
    UserManager::Save();
    if (TitleScreen::instance) TitleScreen::instance->UpdateUser();
}
