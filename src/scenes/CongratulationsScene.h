#pragma once

// "Congratulations": all seven sets done. Rays shine behind a cheering Zibbo, stars pop up around
// the words "You did it!", Zibbo waves goodbye, and the home button leads back to the title.
class CongratulationsScene {
  public:
    static constexpr const char* Name = "Congratulations";
    static constexpr const char* Controller = "Scenes/Congratulations/Controller";
    static void Build();
};
