#pragma once

#include <chrono>

#include "host/net/WebRequest.h"

namespace zibbo::testsupport {

struct PumpOutcome {
    bool done = false;
    std::chrono::milliseconds elapsed{0};
    std::chrono::milliseconds longestPump{0};  // the longest single WebClient::Pump() call
};

// Drives WebClient::Pump() with short sleeps, as the frame loop would, until the request is done or the
// safety limit has passed.
PumpOutcome PumpUntilDone(const host::WebRequest& request, std::chrono::seconds limit = std::chrono::seconds(30));

}  // namespace zibbo::testsupport
