#pragma once

// "PhonicsIntro": Zibbo on the left greets the child while the set's six phonics and their words'
// pictures pop up on cards to the right; then the rays shine and the lesson begins.
class PhonicsIntroScene {
  public:
    static constexpr const char* Name = "PhonicsIntro";
    static void Build();
};
