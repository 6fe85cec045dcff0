#pragma once

// "Progress", the grown-ups' view of a child's progress (reached from the grown-ups' page behind
// the parent gate): along the top the child's name to switch child, three tabs, "Save as a file"
// and Close. "Phonics" shows the seven sets side by side, each phonic in a cell with a mark and
// a colour for how it stands, its scores, tries, the day last practised and Listen; "Over time" the
// chart of the scores day by day beside the sets completed; "Practise these" the hardest phonics and
// a button for a lesson on their set.
class ProgressScene {
  public:
    static constexpr const char* Name = "Progress";
    static constexpr const char* Folder = "Progress";
    static void Build();
};
