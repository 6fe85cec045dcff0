#pragma once

#include <memory>
#include <string>

#include "host/audio/AudioClip.h"
#include "host/core/Behaviour.h"
#include "host/core/Event.h"
#include "host/ui/Picture.h"

// An optional diagnostic: once the word content has arrived, asks for every word's picture in turn
// and warns about each word whose picture does not arrive in time.
class ContentCheck : public host::Behaviour {
  public:
    // Seconds (game time) to wait for each word's picture.
    double timeout = 5;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    host::Routine _CheckContent();
    void OnSpriteDownloaded(const std::string& id, const std::shared_ptr<host::Picture>& picture);
    void OnAudioDownloaded(const std::string& id, const std::shared_ptr<host::AudioClip>& clip);

    bool spriteSeen = false;
    bool audioSeen = false;
    host::Subscription spriteSubscription;
    host::Subscription audioSubscription;
};
