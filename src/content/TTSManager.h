#pragma once

#include <memory>
#include <string>

#include "content/VoiceID.h"
#include "content/quorvel/Locale.h"
#include "host/audio/AudioClip.h"
#include "host/core/SingleInstance.h"
#include "host/core/HostEvent.h"

// Speaks text through the maker's speech-synthesis endpoint: the MP3 bytes arrive inside JSON, go
// to a temporary file under "<data>/wavs/", are decoded to a clip and the file is deleted.
class TTSManager : public host::SingleInstance<TTSManager> {
  public:
    VoiceID voiceID = VoiceID::Salli;

    static constexpr const char* InstanceObjectName = "_TTSManager";
    // A clip is ready (the string is always empty).
    static inline host::HostEvent<std::shared_ptr<host::AudioClip>, std::string> OnClipDownloaded;
    static inline host::HostEvent<> OnClipDownloadFailed;

    static void SetVoice(Quorvel::Locale languageCode);
    // Needs a subscriber to OnClipDownloaded; the voice is the current voiceID, not `locale`.
    static void DownloadAudio(const std::string& text, Quorvel::Locale locale);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    host::Routine _DownloadAudio(std::string text);
    static void Fail(const std::string& line);
};
