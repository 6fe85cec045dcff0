#pragma once

#include <string>

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

namespace host {
class Dropdown;
class InputField;
class Text;
}  // namespace host

// The submit control of the new-child form: refuses a name a profile of the device already has,
// otherwise registers the child at the assessment service and then refreshes the profiles.
class NewUserButton : public host::Behaviour {
  public:
    static constexpr const char* RunBeforeKey = "RunBefore";
    static constexpr const char* NameTakenMessage = "User with this name already exists";
    static constexpr const char* CreateFailedMessage = "Could not create user - please try again";

    host::InputField* userNameField = nullptr;
    host::Dropdown* ageDropdown = nullptr;
    host::Text* errorMessage = nullptr;  // optional

    void CreateUser();
    void OnUserCreated(bool success);

  private:
    std::string AgeText() const;

    // Goes with the form: an answer after the form is gone has nobody to tell.
    host::Subscription userCreated;
};
