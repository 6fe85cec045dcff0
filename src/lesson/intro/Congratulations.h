#pragma once

#include <memory>

#include "host/audio/AudioClip.h"
#include "host/core/Behaviour.h"

namespace host {
class AudioSource;
}

// The end of all seven sets: reports it, gives the scene's animation Zibbo's goodbye to play, and
// leads back to the title.
class Congratulations : public host::Behaviour {
  public:
    static constexpr const char* TitleScene = "Title";

    std::shared_ptr<host::AudioClip> byebye;
    host::AudioSource* source = nullptr;

    void SetClip();
    void ToTitleScreen();

  protected:
    void OnStart() override;
};
