/*
 * Shows the linked panel; with none linked, a press does nothing.
 */
#include "lesson/title/AddUserButton.h"

#include "host/core/HostObject.h"

void AddUserButton::OnPress() {
    if (addUserPanel) addUserPanel->SetActive(true);
}
