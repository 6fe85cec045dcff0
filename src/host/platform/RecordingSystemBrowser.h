#pragma once

#include <string>
#include <vector>

#include "host/platform/SystemBrowser.h"

namespace host {

// The stand-in browser: it notes each address (tests read them) and logs that it opened nothing.
class RecordingSystemBrowser : public SystemBrowser {
  public:
    std::vector<std::string> opened;

    bool OpenURL(const std::string& url) override;
};

}  // namespace host
