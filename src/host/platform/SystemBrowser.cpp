/*
 * Holds the one current browser in a function-local static made on first use; Install destroys the
 * browser it replaces, so a reference from Current must not be kept across it.
 */
#include "host/platform/SystemBrowser.h"

#include "host/platform/RecordingSystemBrowser.h"

namespace host {

namespace {

std::unique_ptr<SystemBrowser>& Installed() {
    static std::unique_ptr<SystemBrowser> browser = std::make_unique<RecordingSystemBrowser>();
    return browser;
}

}  // namespace

SystemBrowser& SystemBrowser::Current() {
    return *Installed();
}

void SystemBrowser::Install(std::unique_ptr<SystemBrowser> browser) {
    Installed() = browser ? std::move(browser) : std::make_unique<RecordingSystemBrowser>();
}

}  // namespace host
