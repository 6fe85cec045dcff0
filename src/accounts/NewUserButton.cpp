#include "accounts/NewUserButton.h"

#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/util/Prefs.h"

using KrelbyLabs::KYCommunicationsManager;

void NewUserButton::CreateUser() {
    std::string name = userNameField ? userNameField->GetText() : "";
    if (UserManager::FindUser(name)) {
        if (errorMessage) errorMessage->text = NameTakenMessage;
        return;
    }
    if (!userCreated.IsSubscribed()) {
        userCreated = KYCommunicationsManager::OnUserCreated.Listen([this](bool success) { OnUserCreated(success); });
    }
    KYCommunicationsManager::CreateUser(name, AgeText());
    if (!host::Prefs::HasKey(RunBeforeKey)) {
        host::Prefs::SetInt(RunBeforeKey, 1);
        host::Prefs::Save();
    }
}

// The profiles are fetched whatever the outcome, so the screen that shows the form goes on; a
// failure is also told in the form, which otherwise would just stay.
void NewUserButton::OnUserCreated(bool success) {
    userCreated.Reset();
    if (errorMessage) errorMessage->text = success ? "" : CreateFailedMessage;
    UserManager::UpdateUsers();
}

std::string NewUserButton::AgeText() const {
    if (!ageDropdown) return {};
    if (ageDropdown->captionText) return ageDropdown->captionText->text;
    int index = ageDropdown->Value();
    return index >= 0 && index < static_cast<int>(ageDropdown->options.size()) ? ageDropdown->options[index] : "";
}
