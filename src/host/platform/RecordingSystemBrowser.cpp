/*
 * Records each address before logging it and reports success, though nothing is opened.
 */
#include "host/platform/RecordingSystemBrowser.h"

#include "host/core/Log.h"

namespace host {

bool RecordingSystemBrowser::OpenURL(const std::string& url) {
    opened.push_back(url);
    Log::Info("System browser: no browser in this run; it would open " + url);
    return true;
}

}  // namespace host
