#pragma once

// "FunnyNoises" until the noises game lands: says what will come and leads on to the outro.
class FunnyNoisesPlaceholder {
  public:
    static constexpr const char* Name = "FunnyNoises";
    static void Build();
};
