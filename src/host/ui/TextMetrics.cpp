/*
 * Gives text measuring one shared source of font sizes: the installed one, or a fontless fallback
 * until then.
 */
#include "host/ui/TextMetrics.h"

namespace host {

namespace {

class NoFonts : public TextMetrics {
  public:
    int Width(const std::string&, bool, bool, int) const override { return 0; }
    int LineSkip(int pixelSize) const override { return pixelSize; }
    int Ascent(int pixelSize) const override { return pixelSize * 4 / 5; }
};

}  // namespace

const TextMetrics& TextMetrics::Current() {
    static const NoFonts none;
    return installed ? *installed : none;
}

void TextMetrics::Install(const TextMetrics* metrics) {
    // Not owned: the object must outlive its use here, and null restores the fallback.
    installed = metrics;
}

}  // namespace host
