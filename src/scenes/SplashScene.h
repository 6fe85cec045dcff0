#pragma once

// The first scene ("Splash"): the logo, the family's sign-in or account creation, the children
// fetched as profiles, then the title. Its screens come in one of two layouts.
class SplashScene {
  public:
    static constexpr const char* Name = "Splash";
    // One account panel that switches modes, or one screen per step on a state machine.
    enum class Layout { Panels, Steps };

    static void Build();
    static void SetLayout(Layout chosen) { layout = chosen; }
    static Layout CurrentLayout() { return layout; }

  private:
    static inline Layout layout = Layout::Panels;
};
