#pragma once

#include "host/ui/Clipboard.h"

namespace host {

// The system clipboard, through SDL (needs SDL's video started, as a window does).
class SdlClipboard : public Clipboard {
  public:
    void SetText(const std::string& text) override;
    std::string GetText() const override;
};

}  // namespace host
