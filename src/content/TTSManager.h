#pragma once

#include <memory>
#include <string>

#include "content/VoiceID.h"
#include "content/quorvel/Locale.h"
#include "host/audio/AudioClip.h"
#include "host/core/SingleInstance.h"
#include "host/core/HostEvent.h"
#include "host/core/LruCache.h"

// Speaks text through the maker's speech-synthesis endpoint: the MP3 bytes arrive inside JSON, go
// to a temporary file under "<data>/wavs/", are decoded to a clip and the file is deleted. A lesson
// speaks a word several times (its first playing, a retry, each prompt after a silence), so the
// clips of the texts spoken last are kept and given again without a request. Every subscriber gets
// the same clip: it plays it and leaves its samples as they are.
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
    static constexpr size_t maxRecentClips = 16;
    static constexpr size_t maxRecentClipBytes = 8 * 1024 * 1024;

    host::Routine _DownloadAudio(std::string text);
    // The clip in a 200 answer; null, after the failure is reported, when there is none.
    static std::shared_ptr<host::AudioClip> ClipFromAnswer(const std::string& answer);
    static void Fail(const std::string& line);

    // By request address, which names the service, the text and the voice.
    host::LruCache<std::string, std::shared_ptr<host::AudioClip>> recentClips{maxRecentClips, maxRecentClipBytes};
};
