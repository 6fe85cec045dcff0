#pragma once

#include <string>
#include <vector>

#include "host/core/SingleInstance.h"

namespace host {
class Button;
class Group;
class HostObject;
class Selectable;
class Text;
}  // namespace host

// Switches the account panel between signing in (e-mail, password) and creating the family account
// (with the repeated password), and lets the panel be submitted only while every field it shows is
// valid.
class LoginPanelController : public host::SingleInstance<LoginPanelController> {
  public:
    bool defaultStartLogin = true;
    int activePanels = 2;
    int panelsComplete = 0;
    host::Button* loginButton = nullptr;  // the two mode tabs
    host::Button* createAccountButton = nullptr;
    host::Button* submitButton = nullptr;
    host::Text* submitLabel = nullptr;  // says what the submit does (optional)
    // One validity marker per field (usable = valid): e-mail, password, repeated password.
    std::vector<host::Selectable*> fieldComplete;
    host::Group* loginPanelButton = nullptr;
    host::Group* registerPanelButton = nullptr;
    host::HostObject* repeatPasswordPanel = nullptr;
    std::string signInLabel = "Sign in";
    std::string createAccountLabel = "Create account";

    void LoginPanel();
    void CreateAccountPanel();
    void ActivateSubmitButton();

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    void ShowMode(bool signIn);
};
