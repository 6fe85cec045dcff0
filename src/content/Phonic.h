#pragma once

#include <memory>
#include <string>

#include "content/PhonicID.h"
#include "host/audio/AudioClip.h"

// The presentation record of one phonic: its label, style, mascot animation and sound.
class Phonic {
  public:
    Phonic() = default;
    // `enumValue` is the identifier's value in hexadecimal ("40" gives ck).
    Phonic(std::string label, std::string text, bool italics, const std::string& enumValue);

    std::string name;
    std::string displayedText;
    bool italicise = false;
    std::string phonicIDSerial;
    // The mascot's animation clip for this phonic: its name and length in seconds.
    std::string phonicAnimation;
    float phonicAnimationSeconds = 0;
    PhonicID phonicID;

    float phonicAnimationLength() const { return phonicAnimationSeconds; }
    // The packaged clip "Audio/Phones/<name>"; absent when none is packaged.
    std::shared_ptr<host::AudioClip> PhonicAudio() const;
    // The phonic's id in the maker's content database: "p-2559" for s up to "p-2600" for ar
    // (also for names outside the inventory).
    std::string DatabaseID() const;

    void BeforeSave();
    void AfterLoad();
};
