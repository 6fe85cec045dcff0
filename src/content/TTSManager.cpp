#include "content/TTSManager.h"

#include <filesystem>

#include "settings/QVSettings.h"
#include "content/FormEncoding.h"
#include "content/SpeechAnswer.h"
#include "host/audio/Mp3Decoder.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/WebRequest.h"
#include "host/util/Paths.h"

namespace {

// Named after the frame time step; the sequence number keeps downloads that overlap apart, since a
// fixed frame step gives every frame the same name.
std::filesystem::path TemporaryFile() {
    static unsigned long sequence = 0;
    auto dir = host::Paths::DataDir() / "wavs";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir / (std::to_string(static_cast<float>(host::GameClock::UnscaledDeltaTime())) + "-" +
                  std::to_string(++sequence) + ".mp3");
}

}  // namespace

void TTSManager::OnCreate() {
    RegisterInstance();
}

void TTSManager::OnDestroy() { UnregisterInstance(); }

void TTSManager::SetVoice(Quorvel::Locale languageCode) {
    Instance().voiceID = VoiceFor(languageCode);
}

void TTSManager::DownloadAudio(const std::string& text, Quorvel::Locale) {
    if (OnClipDownloaded.Count() == 0) {
        host::Log::Info("You must attach a function to the OnClipDownloaded delegate to retrieve the audio file");
        return;
    }
    auto& manager = Instance();
    manager.StartRoutine(manager._DownloadAudio(text));
}

void TTSManager::Fail(const std::string& line) {
    host::Log::Error(line);
    OnClipDownloadFailed.Invoke();
}

host::Routine TTSManager::_DownloadAudio(std::string text) {
    const std::string url = Quorvel::QVSettings::QuorvelAPIPath() + "tts?text=" + FormEncoding::Encode(text) +
                            "&voice=" + std::string(ToString(voiceID));
    if (const auto* kept = recentClips.Find(url)) {
        auto clip = *kept;
        // A frame later, as a download would come, so a caller may subscribe after asking.
        co_await host::NextFrame{};
        OnClipDownloaded.Invoke(clip, "");
        co_return;
    }
    auto request = host::WebRequest::Get(url);
    request->SetHeader("Authorization", " Basic " + Quorvel::QVSettings::QuorvelCredentials());
    request->Send();
    co_await *request;
    if (request->Status() != 200) {
        Fail("Could not retrieve audio from TTS endpoint - Error code: " + std::to_string(request->Status()) +
             "; message: " + (request->Error().empty() ? request->Text() : request->Error()));
        co_return;
    }
    auto clip = ClipFromAnswer(request->Text());
    if (!clip) co_return;
    recentClips.Put(url, clip, clip->Data().size() * sizeof(float));
    OnClipDownloaded.Invoke(clip, "");
}

std::shared_ptr<host::AudioClip> TTSManager::ClipFromAnswer(const std::string& answer) {
    std::string problem;
    auto bytes = SpeechAnswer::ClipBytes(answer, problem);
    if (bytes.empty()) {
        Fail("Could not encode audio - Error code: 200; message: " + problem);
        return nullptr;
    }
    auto file = TemporaryFile();
    if (!host::Paths::WriteFileAtomic(file, bytes, host::Paths::Durability::Cached)) {
        Fail("Could not encode audio - Error code: 0; message: cannot write " + file.string());
        return nullptr;
    }
    // The file holds these very bytes, so they are decoded without reading it back.
    auto decoded = host::Mp3Decoder::Decode(bytes, "file://" + file.string());
    // A clip that did not decode is of no further use, so its file goes too.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!decoded) {
        Fail("Could not encode audio - Error code: 200; message: " + decoded.error);
        return nullptr;
    }
    return decoded.clip;
}
