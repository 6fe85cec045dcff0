#pragma once

#include <nlohmann/json.hpp>
#include <deque>
#include <string>
#include <vector>

#include "assessment/DebugFlag.h"
#include "host/core/Behaviour.h"
#include "host/core/Log.h"

namespace KrelbyLabs {

// Start-up of the assessment client: settings, the recorder, file manager and communications
// manager beneath it, the remote configuration, and the in-app log every part writes to.
class KrelbyManager : public host::Behaviour {
  public:
    static void AddToLog(const std::string& logText);
    static std::vector<std::string> Log();
    static void ClearLog();

    // A client log line: written when `flag` is switched on, to the platform's debug log and the
    // in-app log.
    static void Write(DebugFlag flag, const std::string& line, host::LogLevel level = host::LogLevel::Info);

    bool IsStartupDone() const { return startupDone; }
    // The remote configuration object applied at start-up (null until one arrived).
    static const nlohmann::json& RemoteConfiguration() { return remoteConfiguration; }

  protected:
    void OnStart() override;

  private:
    host::Routine _Start();
    host::Routine _FetchRemoteConfiguration();
    void CreateClientObjects();

    bool startupDone = false;
    static constexpr size_t MaxLogLines = 1000;
    static inline std::deque<std::string> log;
    static inline nlohmann::json remoteConfiguration;
};

}  // namespace KrelbyLabs
