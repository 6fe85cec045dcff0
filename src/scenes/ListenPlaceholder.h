#pragma once

// "Listen" until the listen-back gallery lands: says what will come, lets the child pick the set
// of the next lesson, and leads on to the next intro or home to the title.
class ListenPlaceholder {
  public:
    static constexpr const char* Name = "Listen";
    static void Build();
};
