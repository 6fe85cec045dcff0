#pragma once

#include <string>
#include <vector>

#include "host/core/Behaviour.h"

namespace host {

class AudioSource;

// Moves a figure's mouth with the loudness of what it says. Every frame the loudest followed
// source sets the animator's float `levelParameter` (0..1, opening quickly and closing a little
// slower, so words do not flicker), and `talkingParameter` is true while any of them plays.
class LipSync : public Behaviour {
  public:
    std::string levelParameter = "voice";
    std::string talkingParameter = "talking";
    float gain = 4;  // speech at an RMS of 0.25 opens the mouth fully

    // Follows another source (a narrator's voice besides the figure's own); it must outlive this
    // behaviour or be unfollowed first.
    void Follow(AudioSource& source);
    void Unfollow(AudioSource& source);
    float Level() const { return level; }

  protected:
    void OnFrame() override;

  private:
    std::vector<AudioSource*> sources;
    float level = 0;
    bool talking = false;
};

}  // namespace host
