#pragma once

#include "host/ui/TextMetrics.h"

namespace host {

// Text measured with the label fonts of FontLibrary, fallback faces included.
class FontMetrics : public TextMetrics {
  public:
    // Makes one shared FontMetrics the TextMetrics::Current() of the process.
    static void InstallShared();

    int Width(const std::string& text, bool bold, bool italic, int pixelSize) const override;
    int LineSkip(int pixelSize) const override;
    int Ascent(int pixelSize) const override;
};

}  // namespace host
