// The packaged settings records, "KrelbyConfig" (the assessment client's settings) and "BuildSettings"
// (service addresses and credentials), both read from the input as the app reads them at start.
#include <filesystem>
#include <fstream>

#include "assessment/KYSettings.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "settings/QVSettings.h"
#include "support/FuzzTarget.h"

namespace {

// The target's own resources folder, made on first use.
const std::filesystem::path& Resources() {
    static const auto folder = [] {
        auto dir = host::Paths::DataDir() / "resources";
        std::filesystem::create_directories(dir);
        host::Paths::SetResourceDir(dir);
        return dir;
    }();
    return folder;
}

void Write(const std::string& name, std::string_view text) {
    std::ofstream(Resources() / name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    const auto text = zibbo::fuzz::Text(data, size);
    Write("KrelbyConfig.json", text);
    Write("BuildSettings.json", text);

    host::BuildSettings::Reload();
    KrelbyLabs::KYSettings::ResetToDefaults();
    KrelbyLabs::KYSettings::Load();
    KrelbyLabs::KYSettings::SampleRate();
    KrelbyLabs::KYSettings::AppKey();
    KrelbyLabs::KYSettings::ApiURL();
    Quorvel::QVSettings::QuorvelURL();
    Quorvel::QVSettings::QuorvelCredentials();
    return 0;
}
