#pragma once

// "Title": Zibbo on the left greeting the child; the app's name, the child's name on a button that
// opens the list of every child (and a button for a new one), and the big pulsing Play button; a
// "Grown-ups" button in the corner, behind the parent gate, opens what the app keeps and why.
class TitleScene {
  public:
    static constexpr const char* Name = "Title";
    static constexpr const char* Folder = "Title";
    static constexpr const char* PlayController = "Scenes/Title/Controller";
    static constexpr const char* IntroScene = "PhonicsIntro";
    static constexpr const char* Music = "Audio/Sfx/danceMusic";
    static void Build();
};
