#pragma once

namespace host {
class HostObject;
}

// What the lesson shows the grown-ups when no microphone is heard: a card over a dimmed screen, on a
// canvas of its own above the scene, saying so and how to mend it, with an OK that closes it (the
// lesson's Next is then the way on). Hidden until the lesson shows it; returns the dimmed screen.
class MicrophonePanel {
  public:
    static constexpr const char* CanvasName = "MicrophoneCanvas";
    static constexpr const char* Message =
        "No microphone found.\nZibbo cannot hear the answers, so nothing is recorded. Plug in a microphone or let "
        "this app use it: the next word listens again.";

    static host::HostObject& Create();
};
