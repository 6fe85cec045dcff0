#pragma once

// The process-wide managers the lesson's scenes rely on: the fading scene loader (with its
// overlay), the back-key watcher, the word content, the profiles, the narrator, and the house
// adverts and the rating prompt with their overlays. Every scene that may come first creates the
// ones still missing; they then survive every scene change.
class PersistentManagers {
  public:
    static void Ensure();
};
