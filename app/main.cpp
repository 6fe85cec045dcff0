// zibbo: the app. Starts the local services unless service addresses are configured, then runs
// the scenes in a window, headless, or just long enough to write a screenshot.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <vector>

#include "AppOptions.h"
#include "PlaceholderTitle.h"
#include "StartupCheck.h"
#include "StartupReport.h"
#include "assessment/KrelbyManager.h"
#include "assessment/SSLCertificateHelper.h"
#include "host/backend/FontLibrary.h"
#include "host/backend/FramePacer.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/backend/SdlHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/net/WebClient.h"
#include "host/ui/UiSystem.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/ServiceProcess.h"
#include "host/util/TempFolder.h"
#include "scenes/Scenes.h"

namespace {

// The signal that asked the app to stop, 0 while none did. Every run mode checks it each frame.
volatile std::sig_atomic_t stopSignal = 0;

void RequestStop(int signal) {
    stopSignal = signal;
}

// What a run ends with when a signal stopped it, as shells expect: 128 + the signal.
int StoppedStatus() {
    return 128 + stopSignal;
}

// The default address with its scheme, host and port replaced by `origin`.
std::string WithOrigin(const std::string& address, const std::string& origin) {
    const auto scheme = address.find("://");
    const auto path = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
    return origin + (path == std::string::npos ? "/" : address.substr(path));
}

void PointServicesAt(const AppOptions& options, const std::string& origin) {
    const std::pair<const char*, const std::string*> addresses[] = {{"assessmentUrl", &options.assessmentUrl},
                                                                    {"makerUrl", &options.makerUrl},
                                                                    {"wordContentUrl", &options.wordContentUrl},
                                                                    {"adsUrl", &options.adsUrl}};
    for (const auto& [key, given] : addresses) {
        std::string address = !given->empty()   ? *given
                              : !origin.empty() ? WithOrigin(host::BuildSettings::Get(key), origin)
                                                : host::BuildSettings::Get(key);
        host::BuildSettings::Set(key, address);
        host::Log::Info(std::string("App: ") + key + " = " + address);
    }
}

void ApplyFolders(const AppOptions& options) {
    if (!options.dataDir.empty()) host::Paths::SetDataDir(options.dataDir);
    if (!options.resourceDir.empty()) host::Paths::SetResourceDir(options.resourceDir);
    if (!options.fontDir.empty()) host::FontLibrary::SetDirectory(options.fontDir);
}

// Says what keeps the app from starting: in a box on screen for a window run, and always on stderr.
bool ReportProblems(const AppOptions& options) {
    const auto problems = StartupProblems();
    std::string text;
    for (const auto& problem : problems) text += (text.empty() ? "" : "\n\n") + problem;
    if (problems.empty()) return false;
    std::cerr << "zibbo: " << text << "\n";
    if (options.screenshot.empty() && !options.headless) host::SdlHost::ShowError("Zibbo Phonics cannot start", text);
    return true;
}

// The start-up manager survives every scene; the first scene carries it.
void CreateStartup() {
    auto& startup = host::HostObject::Create("KrelbyManager");
    startup.AddComponent<KrelbyLabs::SSLCertificateHelper>();
    startup.AddComponent<KrelbyLabs::KrelbyManager>();
    startup.AddComponent<StartupReporter>();
}

void LoadFirstScene() {
    CreateStartup();
    PlaceholderTitle::Register();
    Scenes::Register();
    host::SceneManager::LoadScene(PlaceholderTitle::SceneName);
}

int RunScreenshot(const AppOptions& options) {
    host::HeadlessHost host;
    LoadFirstScene();
    const long long frames = host.FramesIn(options.after);
    for (long long i = 0; i < frames && !stopSignal; ++i) host.RunFrames(1);
    if (stopSignal) {
        std::cerr << "zibbo: stopped before the screenshot was taken\n";
        return StoppedStatus();
    }
    host::OffscreenTarget target(options.width, options.height);
    if (!target.IsValid()) {
        host::Log::Error("App: cannot draw a picture of " + std::to_string(options.width) + "x" +
                         std::to_string(options.height));
        return 1;
    }
    host::UiSystem::Draw(target.Draw());
    auto picture = target.Capture();
    if (!picture || !picture->SavePng(options.screenshot)) {
        host::Log::Error("App: cannot write the screenshot " + options.screenshot);
        return 1;
    }
    host::Log::Info("App: screenshot written to " + options.screenshot);
    return 0;
}

bool RanLongEnough(const AppOptions& options, std::chrono::steady_clock::time_point start) {
    return options.after > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= options.after;
}

int RunHeadless(const AppOptions& options) {
    host::HeadlessHost host;
    LoadFirstScene();
    const auto start = std::chrono::steady_clock::now();
    host::FramePacer pacer(1.0 / host.StepSeconds());
    while (!stopSignal && !host.QuitRequested() && !RanLongEnough(options, start)) {
        host.RunFrames(1);
        pacer.EndFrame();
    }
    return stopSignal ? StoppedStatus() : 0;
}

// Empty when no window could be opened (no display).
std::optional<int> RunWindow(const AppOptions& options) {
    host::SdlHost::Options window;
    window.width = options.width;
    window.height = options.height;
    host::SdlHost host(window);
    if (!host.IsValid()) return std::nullopt;
    LoadFirstScene();
    const auto start = std::chrono::steady_clock::now();
    while (!stopSignal && !host.QuitRequested() && !RanLongEnough(options, start)) host.Frame();
    return stopSignal ? StoppedStatus() : 0;
}

int Run(const AppOptions& options) {
    if (!options.screenshot.empty()) return RunScreenshot(options);
    if (options.headless) return RunHeadless(options);
    if (auto status = RunWindow(options)) return *status;
    // Without a display the app still starts, so its services and start-up can be seen working.
    std::cerr << "zibbo: no window could be opened (no display?); running headless, stop with Ctrl-C\n";
    return RunHeadless(options);
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::cerr << "zibbo: " << error << "\n" << AppOptions::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << AppOptions::Usage();
        if (!options.configError.empty()) std::cerr << "zibbo: " << options.configError << "\n";
        return 0;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    // A screenshot must not change a family's real profiles and settings: it gets a data folder of
    // its own unless one is named on the command line.
    std::optional<host::TempFolder> screenshotData;
    if (!options.screenshot.empty() && !options.dataOnCommandLine) {
        screenshotData.emplace("zibbo-screenshot");
        options.dataDir = screenshotData->Path();
    }
    ApplyFolders(options);
    if (ReportProblems(options)) return 1;

    host::ServiceProcess services;
    if (!options.HasRemoteAddresses()) {
        std::vector<std::string> args;
        if (!options.dataDir.empty()) args = {"--data", options.dataDir + "/services"};
        if (!services.Start(ZIBBO_SERVICES_BIN, args)) host::Log::Warning("App: running without services");
    }
    PointServicesAt(options, options.HasRemoteAddresses() ? options.servicesUrl : services.Origin());
    if (!options.trustedCaFile.empty()) host::BuildSettings::Set("trustedCaFile", options.trustedCaFile);
    const int status = Run(options);
    // An idle kept-alive connection would hold the services' shutdown for their keep-alive time.
    host::WebClient::CloseConnections();
    return status;
}
