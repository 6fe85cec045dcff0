#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/core/SingleInstance.h"

namespace host {
class AudioSource;
}

// The narrator: one process-wide player of the voice-over lines ("Audio/VO/" + name) and the
// spoken words. It has one audio source, so a new line cuts off the one before; every play returns
// the seconds the caller waits before its next step (the clip's length plus a short breath).
class VOManager : public host::SingleInstance<VOManager> {
  public:
    static constexpr const char* InstanceObjectName = "VOManager";
    static constexpr const char* Folder = "Audio/VO/";
    static constexpr float Breath = 0.2f;

    static inline const std::array<std::string, 5> praise = {"good job", "great work", "well done", "nice job",
                                                             "super work"};
    // The praise played last (at most one name), so the next praise is another one.
    static inline std::vector<std::string> recentPraise;

    host::AudioSource* audioSource = nullptr;

    static float PlayVO(const std::string& name);
    static float PlayWord(std::shared_ptr<host::AudioClip> clip);
    static float PlayPraise();
    static void Stop();

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    // A missing clip is logged and stops the line before; the caller still gets a short wait, so a
    // scene goes on.
    float Play(std::shared_ptr<host::AudioClip> clip, const std::string& what);
};
