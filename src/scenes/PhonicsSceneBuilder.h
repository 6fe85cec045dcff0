#pragma once

// "Phonics", the lesson: Zibbo on his stage at the left; to the right the progress row along the
// top with the score beside it, the phonic card (with its replay button) or the word card with its
// picture in the middle, and the big record button (or Next) beside the card; a small home button
// for grown-ups in the top left corner, behind the parent gate. (PhonicsScene, the lesson's driver
// that this scene carries, has the scene's name already.)
class PhonicsSceneBuilder {
  public:
    static constexpr const char* Name = "Phonics";
    static void Build();
};
