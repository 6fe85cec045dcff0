#pragma once

class ParentGateManager;

// The parent gate as a scene shows it: a card over a dimmed screen, on a canvas of its own above
// the scene, with the four digit boxes and a number pad (the digits, Delete and Cancel). Hidden
// until the gate opens; while shown, the dimmed screen takes every press meant for what is behind.
class ParentGatePanel {
  public:
    static constexpr const char* CanvasName = "ParentGate";
    static constexpr int SortOrder = 900;  // above the scene, below the fading scene loader

    static ParentGateManager& Create();
};
