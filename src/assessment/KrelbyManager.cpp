#include "assessment/KrelbyManager.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYFileManager.h"
#include "assessment/KYRecorder.h"
#include "assessment/KYSettings.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/net/WebRequest.h"
#include "host/util/Json.h"
#include "settings/QVSettings.h"

namespace KrelbyLabs {

void KrelbyManager::AddToLog(const std::string& logText) {
    double t = host::GameClock::RealTimeSinceStartup();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d] ", static_cast<int>(std::floor(t / 60)),
                  static_cast<int>(std::lround(std::fmod(t, 60.0))));
    log.push_back(stamp + host::Log::Printable(logText));
    // A long session must not grow the in-app log without end; its newest lines are the ones worth reading.
    if (log.size() > MaxLogLines) log.pop_front();
}

std::vector<std::string> KrelbyManager::Log() { return {log.begin(), log.end()}; }

void KrelbyManager::ClearLog() { log.clear(); }

void KrelbyManager::Write(DebugFlag flag, const std::string& line, host::LogLevel level) {
    if (!KYSettings::IsLogging(flag)) return;
    host::Log::Write(level, line);
    AddToLog(line);
}

void KrelbyManager::OnStart() { StartRoutine(_Start()); }

host::Routine KrelbyManager::_Start() {
    host::HostObject::DontDestroyOnLoad(Object());
    if (KYSettings::DebugOutput() != 0 && KYSettings::DebugMode()) {
        host::Log::Info("Krelby Manager: Debug Mode active");
        AddToLog("Krelby Manager: Debug Mode active");
    }
    if (KYSettings::DebugOutput() != 0) {
        // The id is made here on first run, but it identifies the device: logs only say it is there.
        KYSettings::DeviceId();
        std::string line = "Krelby Manager: Device ID - <withheld>";
        host::Log::Info(line);
        AddToLog(line);
    }
    KYSettings::Load();
    // Before the client objects are made, so the lines they write at creation stay in the new log.
    ClearLog();
    CreateClientObjects();
    co_await _FetchRemoteConfiguration();
    startupDone = true;
}

void KrelbyManager::CreateClientObjects() {
    host::HostObject::Create("Recorder", &Object()).AddComponent<KYRecorder>();
    host::HostObject::Create("FileManager", &Object()).AddComponent<KYFileManager>();
    host::HostObject::Create("CommunicationsManager", &Object()).AddComponent<KYCommunicationsManager>();
}

host::Routine KrelbyManager::_FetchRemoteConfiguration() {
    Write(DebugFlag::Settings, "Krelby Manager: Fetching remote configuration");
    auto request = host::WebRequest::Get(Quorvel::QVSettings::QuorvelAPIPath() + "config/" + KYSettings::AppId());
    request->SetHeader("Authorization", " Basic " + Quorvel::QVSettings::QuorvelCredentials());
    // A server that accepts the connection but never answers would otherwise hold start-up forever.
    request->SetTimeout(KYSettings::RequestTimeout());
    request->Send();
    co_await *request;

    if (request->Status() == 200) {
        auto config = host::Json::Parse(request->Text());
        if (config.is_object()) {
            KYSettings::LoadFromJSON(config);
            remoteConfiguration = std::move(config);
        } else {
            Write(DebugFlag::Settings, "Krelby Manager: Config file is not correct JSON; " + host::Log::Excerpt(request->Text()),
                  host::LogLevel::Warning);
        }
    } else {
        Write(DebugFlag::Settings,
              "Krelby Manager: Could not load remote configuration - \n" + request->Error() + " ; " +
                  std::to_string(request->Status()) + host::Log::Excerpt(request->Text()),
              host::LogLevel::Error);
    }
}

}  // namespace KrelbyLabs
