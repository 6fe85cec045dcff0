#pragma once

#include "host/platform/SystemBrowser.h"

namespace host {

// The desktop's browser, through SDL (which hands the address to the desktop's opener).
class SdlSystemBrowser : public SystemBrowser {
  public:
    bool OpenURL(const std::string& url) override;
};

}  // namespace host
