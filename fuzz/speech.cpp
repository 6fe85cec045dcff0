// The maker's speech answer: MP3 bytes inside JSON, written to a temporary file and decoded.
#include "content/TTSManager.h"
#include "settings/QVSettings.h"
#include "support/FuzzTarget.h"

namespace {

struct Target : zibbo::fuzz::ServedApp {
    bool answered = false;
    Target() {
        Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/"));
        TTSManager::OnClipDownloaded.Subscribe([this](const auto& clip, const auto&) {
            zibbo::fuzz::CheckDecoded({clip, ""});
            answered = true;
        });
        TTSManager::OnClipDownloadFailed.Subscribe([this] { answered = true; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static Target target;
    target.answered = false;
    // A new text each time: the manager gives a text spoken lately again without asking the service.
    static int asked = 0;
    const std::string text = "word " + std::to_string(++asked);
    target.Exchange(
        200, zibbo::fuzz::Text(data, size), [&] { TTSManager::DownloadAudio(text, Quorvel::Locale::EN); },
        [] { return target.answered; }, "a speech request");
    return 0;
}
