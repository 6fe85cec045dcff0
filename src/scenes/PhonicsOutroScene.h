#pragma once

// "PhonicsOutro": after the reward, the same six phonics and pictures pop up again while Zibbo
// cheers; then the rays shine, the set is completed in the profile and the child moves on.
class PhonicsOutroScene {
  public:
    static constexpr const char* Name = "PhonicsOutro";
    static void Build();
};
