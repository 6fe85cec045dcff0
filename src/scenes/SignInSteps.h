#pragma once

namespace host {
class HostObject;
}

// The first scene's step-by-step layout: one screen per step (logo, welcome, signing in, creating the
// account, checking the e-mail, the reminder sent, the new child) as states of a UI state machine,
// talking to the flow through shared strings and events.
class SignInSteps {
  public:
    static void Build(host::HostObject& root);
};
