// zibbo: the app. Starts the local services unless service addresses are configured, then runs
// the scenes in a window, headless, or just long enough to write a screenshot.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <vector>

#include "AppOptions.h"
#include "ServiceAddresses.h"
#include "ServicesSupervisor.h"
#include "StartupCheck.h"
#include "StartupReport.h"
#include "assessment/KrelbyManager.h"
#include "assessment/SSLCertificateHelper.h"
#include "host/backend/ErrorBox.h"
#include "host/backend/FontLibrary.h"
#include "host/backend/FramePacer.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/backend/SdlHost.h"
#include "host/backend/UiScript.h"
#include "host/core/HostObject.h"
#include "host/core/Installation.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/net/WebClient.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "host/util/BuildSettings.h"
#include "host/util/DataFolderLock.h"
#include "host/util/Paths.h"
#include "host/util/ServiceProcess.h"
#include "host/util/TempFolder.h"
#include "lesson/faces/PhotoAlbum.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"

namespace {

// The signal that asked the app to stop, 0 while none did. Every run mode checks it each frame.
volatile std::sig_atomic_t stopSignal = 0;

// The app's own services, when it started them.
host::ServiceProcess* ownServices = nullptr;

void RequestStop(int signal) {
    stopSignal = signal;
}

// What a run ends with when a signal stopped it, as shells expect: 128 + the signal.
int StoppedStatus() {
    return 128 + stopSignal;
}

void ApplyFolders(const AppOptions& options) {
    if (!options.dataDir.empty()) host::Paths::SetDataDir(options.dataDir);
    if (!options.resourceDir.empty()) host::Paths::SetResourceDir(options.resourceDir);
    if (!options.fontDir.empty()) host::FontLibrary::SetDirectory(options.fontDir);
}

// A family's own run, the one a start from the desktop's menu makes: its faults go in a box on the
// screen as well, where the family sees them.
bool OpensWindow(const AppOptions& options) {
    return !options.headless && options.screenshot.empty() && options.script.empty() && !options.listWidgets;
}

// Says what keeps the app from starting: in a box on screen for a window run, and always on stderr.
bool ReportProblems(const AppOptions& options, const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& problem : problems) text += (text.empty() ? "" : "\n\n") + problem;
    if (problems.empty()) return false;
    std::cerr << "zibbo: " << text << "\n";
    if (OpensWindow(options)) host::ErrorBox::Show("Zibbo Phonics cannot start", text);
    return true;
}

std::string AlreadyRunningMessage(const std::filesystem::path& dataDir) {
    return "Zibbo Phonics is already running with the data folder " + dataDir.string() +
           ". Two copies on one folder would lose each other's recordings: go on in the one that is open, or "
           "choose another folder with --data.";
}

// The family's recordings and profiles: other users of the computer read none of them. A folder
// made before this rule is closed too; what the app makes from now on is the owner's alone.
void KeepPrivate(const std::filesystem::path& dataDir) {
    std::error_code error;
    std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, error);
    if (error) host::Log::Warning("App: cannot make " + dataDir.string() + " private: " + error.message());
}

// The start-up manager survives every scene; the first scene carries it, and the watch over the
// app's own services when it started them.
void CreateStartup() {
    auto& startup = host::HostObject::Create("KrelbyManager");
    startup.AddComponent<KrelbyLabs::SSLCertificateHelper>();
    startup.AddComponent<KrelbyLabs::KrelbyManager>();
    startup.AddComponent<StartupReporter>();
    if (ownServices) startup.AddComponent<ServicesSupervisor>().services = ownServices;
}

// The first scene signs the family in; a family signed in before goes on to the title by itself.
void LoadFirstScene(const AppOptions& options) {
    // Photos live only as long as the faces game; a run that crashed in it left them behind.
    PhotoAlbum::DeleteLeftovers();
    CreateStartup();
    Scenes::Register();
    SplashScene::SetLayout(options.signInSteps ? SplashScene::Layout::Steps : SplashScene::Layout::Panels);
    host::SceneManager::LoadScene(options.scene.empty() ? SplashScene::Name : options.scene);
}

// Empty when the scene is known, else a message naming the scenes there are.
std::string UnknownScene(const std::string& scene) {
    Scenes::Register();
    if (scene.empty() || host::SceneManager::IsRegistered(scene)) return "";
    std::string names;
    for (const auto& name : host::SceneManager::Names()) names += (names.empty() ? "" : ", ") + name;
    return "no scene named " + AppOptions::Quoted(scene) + "; the scenes are " + names;
}

// A fault in the options stops the app before anything starts (status 2).
int OptionsRefused(const AppOptions& options, const std::string& error) {
    std::cerr << "zibbo: " << error << "\n";
    if (error == options.configError && OpensWindow(options)) {
        host::ErrorBox::Show("Zibbo Phonics cannot start",
                             "A line of the settings file cannot be used:\n\n" + error +
                                 "\n\nMend or remove the line, then start Zibbo Phonics again.");
    } else {
        std::cerr << "Try zibbo --help for the options.\n";
    }
    return 2;
}

// Writes the picture as PNG; says why it could not, or "".
std::string SavePicture(const std::shared_ptr<host::Picture>& picture, const std::string& file) {
    if (!picture) return "cannot read the screen";
    return picture->SavePng(file) ? "" : "cannot write the screenshot " + file;
}

// The screen of a run without a window, drawn offscreen at the run's size.
// Said once a run, when the first scene is first drawn: what a cold start is timed to.
void TellFirstScreenDrawn() {
    static bool told = false;
    if (!told) host::Log::Info("App: the first screen is drawn");
    told = true;
}

// In a window the first scene is loaded at the end of the first frame: the next frame shown is it.
void WatchForTheFirstScreen(const host::SdlHost& window, long& shownBeforeIt) {
    if (shownBeforeIt >= 0 && window.FramesShown() > shownBeforeIt) TellFirstScreenDrawn();
    if (shownBeforeIt < 0 && !host::SceneManager::ActiveSceneName().empty()) shownBeforeIt = window.FramesShown();
}

std::string OffscreenShot(const AppOptions& options, const std::string& file) {
    host::OffscreenTarget target(options.width, options.height);
    if (!target.IsValid()) {
        return "cannot draw a picture of " + std::to_string(options.width) + "x" + std::to_string(options.height);
    }
    host::UiSystem::Draw(target.Draw());
    TellFirstScreenDrawn();
    return SavePicture(target.Capture(), file);
}

int RunScreenshot(const AppOptions& options) {
    host::HeadlessHost host;
    LoadFirstScene(options);
    const long long frames = host.FramesIn(options.after);
    for (long long i = 0; i < frames && !stopSignal; ++i) host.RunFrames(1);
    if (stopSignal) {
        std::cerr << "zibbo: stopped before the screenshot was taken\n";
        return StoppedStatus();
    }
    if (std::string problem = OffscreenShot(options, options.screenshot); !problem.empty()) {
        host::Log::Error("App: " + problem);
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
    LoadFirstScene(options);
    const auto start = std::chrono::steady_clock::now();
    host::FramePacer pacer(1.0 / host.StepSeconds());
    while (!stopSignal && !host.QuitRequested() && !RanLongEnough(options, start)) {
        host.RunFrames(1);
        pacer.EndFrame();
    }
    return stopSignal ? StoppedStatus() : 0;
}

host::SdlHost::Options WindowOptions(const AppOptions& options) {
    using Kind = host::WindowTarget::Kind;
    host::SdlHost::Options window;
    window.width = options.width;
    window.height = options.height;
    window.drawing = options.renderer == "gl"         ? Kind::Gl
                     : options.renderer == "software" ? Kind::Software
                                                      : Kind::Automatic;
    return window;
}

// The widgets of the first screen, one a line, once it has been shown for `after` seconds.
int ListWidgets(const AppOptions& options) {
    host::HeadlessHost host;
    host::Canvas::SetScreenSize(options.width, options.height);
    LoadFirstScene(options);
    // The scene loads at the end of the first frame; it is shown after the second.
    const long long frames = std::max(2LL, host.FramesIn(options.after));
    for (long long i = 0; i < frames && !stopSignal; ++i) host.RunFrames(1);
    if (stopSignal) return StoppedStatus();
    for (const auto& line : host::UiDriver::WidgetLines()) std::cout << line << "\n";
    return 0;
}

int ScriptStatus(const AppOptions& options, const host::UiScript& script) {
    if (stopSignal) return StoppedStatus();
    switch (script.GetState()) {
        case host::UiScript::State::Finished:
            return 0;
        case host::UiScript::State::Failed:
            std::cerr << "zibbo: " << options.script << ": " << script.Error() << "\n";
            return 1;
        case host::UiScript::State::Running:
            break;
    }
    std::cerr << "zibbo: " << options.script << ": the window was closed before the script ended\n";
    return 1;
}

// The first line runs once the first scene is there, so a script can start with what it shows.
void StepScript(host::UiScript& script) {
    if (!host::SceneManager::IsLoadPending()) script.Step();
}

// On the virtual clock, a frame as soon as the one before is done.
int RunScriptHeadless(const AppOptions& options, host::UiScript& script) {
    host::HeadlessHost host;
    host::Canvas::SetScreenSize(options.width, options.height);
    script.SetScreenshotter([&](const std::filesystem::path& file) { return OffscreenShot(options, file.string()); });
    LoadFirstScene(options);
    host.RunUntil(
        [&] {
            StepScript(script);
            return stopSignal || script.GetState() != host::UiScript::State::Running;
        },
        std::numeric_limits<double>::infinity());
    return ScriptStatus(options, script);
}

// Empty when no window could be opened (no display).
std::optional<int> RunScriptWindow(const AppOptions& options, host::UiScript& script) {
    host::SdlHost host(WindowOptions(options));
    if (!host.IsValid()) return std::nullopt;
    script.SetScreenshotter([&](const std::filesystem::path& file) { return SavePicture(host.Screenshot(), file); });
    LoadFirstScene(options);
    long shownBeforeTheScene = -1;
    while (!stopSignal && !host.QuitRequested() && script.GetState() == host::UiScript::State::Running) {
        host.Frame();
        WatchForTheFirstScreen(host, shownBeforeTheScene);
        StepScript(script);
    }
    return ScriptStatus(options, script);
}

// Empty when no window could be opened (no display).
std::optional<int> RunWindow(const AppOptions& options) {
    host::SdlHost host(WindowOptions(options));
    if (!host.IsValid()) return std::nullopt;
    LoadFirstScene(options);
    const auto start = std::chrono::steady_clock::now();
    long shownBeforeTheScene = -1;
    while (!stopSignal && !host.QuitRequested() && !RanLongEnough(options, start)) {
        host.Frame();
        WatchForTheFirstScreen(host, shownBeforeTheScene);
    }
    return stopSignal ? StoppedStatus() : 0;
}

int RunScript(const AppOptions& options, host::UiScript& script) {
    if (!options.headless) {
        if (auto status = RunScriptWindow(options, script)) return *status;
        std::cerr << "zibbo: no window could be opened (no display?); running the script headless\n";
    }
    return RunScriptHeadless(options, script);
}

int Run(const AppOptions& options, std::optional<host::UiScript>& script) {
    if (options.listWidgets) return ListWidgets(options);
    if (script) return RunScript(options, *script);
    if (!options.screenshot.empty()) return RunScreenshot(options);
    if (options.headless) return RunHeadless(options);
    if (auto status = RunWindow(options)) return *status;
    // Without a display the app still starts, so its services and start-up can be seen working.
    std::cerr << "zibbo: no window could be opened (no display?); running headless, stop with Ctrl-C\n";
    return RunHeadless(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Every file and folder the app (and its services) makes is its owner's alone.
    umask(077);
    AppOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) return OptionsRefused(options, error);
    if (options.help || options.version) {
        std::cout << (options.help ? AppOptions::Usage() : "zibbo (Zibbo Phonics) " ZIBBO_APP_VERSION "\n");
        if (!options.configError.empty()) std::cerr << "zibbo: " << options.configError << "\n";
        return 0;
    }
    if (const std::string unknown = UnknownScene(options.scene); !unknown.empty()) {
        return OptionsRefused(options, unknown);
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    // A wrong line is reported before anything starts.
    std::optional<host::UiScript> script;
    if (!options.script.empty() && !(script = host::UiScript::Load(options.script, error))) {
        std::cerr << "zibbo: " << options.script << ": " << error << "\n";
        return 1;
    }

    // A screenshot, a script or a look at the widgets must not change a family's real profiles and
    // settings: such a run gets a data folder of its own unless one is named on the command line.
    std::optional<host::TempFolder> screenshotData;
    const bool trial = !options.screenshot.empty() || script || options.listWidgets;
    if (trial && !options.dataOnCommandLine) {
        screenshotData.emplace("zibbo-screenshot");
        options.dataDir = screenshotData->Path();
    }
    ApplyFolders(options);
    // Taken before anything reads or writes the folder, so a second copy on it changes nothing.
    host::DataFolderLock folderLock(host::Paths::DataDir());
    if (folderLock.GetState() == host::DataFolderLock::State::HeldByAnother) {
        ReportProblems(options, {AlreadyRunningMessage(host::Paths::DataDir())});
        return 1;
    }
    KeepPrivate(host::Paths::DataDir());
    if (ReportProblems(options, StartupProblems())) return 1;

    host::ServiceProcess services;
    if (!options.HasRemoteAddresses()) {
        // The app's own services: a family made here consents as it is made, as no e-mail could reach it.
        std::vector<std::string> args = {"--consent", "at-once"};
        if (!options.dataDir.empty()) args.insert(args.end(), {"--data", options.dataDir + "/services"});
        if (services.Start(host::Installation::Program("zibbo-services", ZIBBO_SERVICES_BIN).string(), args)) {
            ownServices = &services;
        } else {
            host::Log::Warning("App: running without services");
        }
    }
    ServiceAddresses::Apply(options, options.HasRemoteAddresses() ? options.servicesUrl : services.Origin());
    if (!options.trustedCaFile.empty()) host::BuildSettings::Set("trustedCaFile", options.trustedCaFile);
    const int status = Run(options, script);
    // An idle kept-alive connection would hold the services' shutdown for their keep-alive time.
    host::WebClient::CloseConnections();
    return status;
}
