#pragma once

namespace host {
class HostObject;
}

// The first scene's account panel layout: the logo, then one panel that signs in or creates the
// family account, the consent e-mail's confirmation panel and the new-child form.
class SignInPanels {
  public:
    static void Build(host::HostObject& root);
};
