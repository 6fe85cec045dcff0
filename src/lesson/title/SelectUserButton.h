#pragma once

#include <memory>

#include "host/core/Behaviour.h"

namespace host {
class Text;
}
class User;

// One child's row in the title's profile list: shows the child's name, and pressing it makes that
// child the one who plays.
class SelectUserButton : public host::Behaviour {
  public:
    std::shared_ptr<User> user;
    host::Text* text = nullptr;  // the first label in the row, taken at creation

    void Init(std::shared_ptr<User> profile);
    void SelectUser();

  protected:
    void OnCreate() override;
};
