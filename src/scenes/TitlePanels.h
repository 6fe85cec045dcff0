#pragma once

namespace host {
class HostObject;
}
class TitleScreen;

// The title's panels over a dimmed screen: the parents' new-child form and the grown-ups' page on
// what the app keeps, with the way to the child's progress. Each is hidden until opened and has its
// own Close.
class TitlePanels {
  public:
    static host::HostObject& AddNewChildForm(host::HostObject& root, TitleScreen& title);
    static host::HostObject& AddPrivacyPolicy(host::HostObject& root, TitleScreen& title);
};
