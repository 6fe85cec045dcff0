#pragma once

// "Phonics" until the lesson scene lands: says what will come and leads on to the reward.
class PhonicsPlaceholder {
  public:
    static constexpr const char* Name = "Phonics";
    static void Build();
};
