#pragma once

namespace host {
class HostObject;
}

class PhonicsIntro;

// What the intro and the outro show: Zibbo on the left, the set's six phonics on cards to the
// right, each with its word's picture, light rays behind them, and (in the intro) the picture a
// child sees while the words are on their way. The board's animation pops the cards in one by one
// (a sound for each, Zibbo greeting or cheering) and then starts the rays, which lead on.
class SetBoard {
  public:
    static constexpr const char* Controller = "Scenes/PhonicsIntro/Controller";
    enum Kind { Intro, Outro };

    // The whole scene, with the managers it needs.
    static void BuildScene(Kind kind);
    static PhonicsIntro& Create(host::HostObject& parent, Kind kind);
};
