#pragma once

// "FunnyFaces": the photo game. The camera fills the screen with Zibbo standing in front of it on
// the left; a big camera button bottom right starts the game; the logo shows in the bottom corner
// only while a photo is taken; a white flash covers everything for a moment at each snapshot; the
// two photos then show as polaroids; the top bar holds Next, on to the outro.
class FunnyFacesScene {
  public:
    static constexpr const char* Name = "FunnyFaces";
    static constexpr const char* Folder = "Scenes/FunnyFaces/";
    static void Build();
};
