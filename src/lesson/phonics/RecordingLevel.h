#pragma once

#include "host/core/Behaviour.h"

namespace host {
class Image;
}
class PhonicsScene;

// The record button's sign that it records: while the lesson records, a ring round the button shows
// and swells with the loudness the microphone hears; it goes once the button is let go.
class RecordingLevel : public host::Behaviour {
  public:
    const PhonicsScene* lesson = nullptr;
    host::Image* ring = nullptr;
    float quietScale = 1.0f;  // of the ring's size, while the child is silent
    float loudScale = 1.15f;  // at full loudness, still on a small screen

    // The loudness the ring shows, 0 to 1, eased so that it moves with the voice without flicker.
    float Level() const { return level; }

  protected:
    void OnFrame() override;

  private:
    float level = 0;
};
