#pragma once

// "Listen": Zibbo on the left; on the right the gallery of the seven sets (the completed ones
// bright and open, a star on the set of the next lesson) with Home and Next below, or, once a set
// is opened, its six words on cards that play the child's recordings, with Back and Play all.
class ListenScene {
  public:
    static constexpr const char* Name = "Listen";
    static constexpr const char* Folder = "Listen";
    static constexpr const char* Controller = "Scenes/Listen/Controller";
    static void Build();
};
