#pragma once

#include "host/ui/TextMetrics.h"

namespace host {

// Text measured with the label fonts of FontLibrary.
class FontMetrics : public TextMetrics {
  public:
    int Width(const std::string& text, bool bold, bool italic, int pixelSize) const override;
    int LineSkip(int pixelSize) const override;
};

}  // namespace host
