#pragma once

// "FunnyNoises": the noises game. Zibbo stands in the middle of the sky; the replay buttons rise
// into a row along the bottom once the child's noise has played, from a big deep one on the left
// to a small squeaky one on the right; Next, bottom right, leads on to the outro and pulses once
// the child has played enough.
class FunnyNoisesScene {
  public:
    static constexpr const char* Name = "FunnyNoises";
    static constexpr const char* Folder = "Scenes/FunnyNoises/";
    static void Build();
};
