#include "content/TTSManager.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "settings/QVSettings.h"
#include "content/FormEncoding.h"
#include "host/audio/Mp3Decoder.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/WebRequest.h"
#include "host/util/Paths.h"

namespace {

// The bytes of the "data" array (each element's low 8 bits); empty, with the reason, when there are none.
std::string ClipBytes(const std::string& body, std::string& problem) {
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        problem = "the answer is not JSON";
        return {};
    }
    auto data = json.is_object() ? json.find("data") : json.end();
    std::string bytes;
    if (json.is_object() && data != json.end() && data->is_array()) {
        bytes.reserve(data->size());
        for (const auto& value : *data) {
            if (value.is_number()) bytes.push_back(static_cast<char>(value.get<int64_t>() & 0xFF));
        }
    }
    if (bytes.empty()) problem = "the answer holds no audio bytes";
    return bytes;
}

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
    auto request =
        host::WebRequest::Get(Quorvel::QVSettings::QuorvelAPIPath() + "tts?text=" + FormEncoding::Encode(text) +
                              "&voice=" + std::string(ToString(voiceID)));
    request->SetHeader("Authorization", " Basic " + Quorvel::QVSettings::QuorvelCredentials());
    request->Send();
    co_await *request;
    if (request->Status() != 200) {
        Fail("Could not retrieve audio from TTS endpoint - Error code: " + std::to_string(request->Status()) +
             "; message: " + (request->Error().empty() ? request->Text() : request->Error()));
        co_return;
    }
    std::string problem;
    auto bytes = ClipBytes(request->Text(), problem);
    if (bytes.empty()) {
        Fail("Could not encode audio - Error code: 200; message: " + problem);
        co_return;
    }
    auto file = TemporaryFile();
    if (!host::Paths::WriteFileAtomic(file, bytes, host::Paths::Durability::Cached)) {
        Fail("Could not encode audio - Error code: 0; message: cannot write " + file.string());
        co_return;
    }
    std::string written;
    host::Paths::ReadFile(file, written);
    auto decoded = host::Mp3Decoder::Decode(written, "file://" + file.string());
    // A clip that did not decode is of no further use, so its file goes too.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!decoded) {
        Fail("Could not encode audio - Error code: 200; message: " + decoded.error);
        co_return;
    }
    OnClipDownloaded.Invoke(decoded.clip, "");
}
