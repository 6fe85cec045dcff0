#pragma once

#include <memory>
#include <string>

namespace host {

// Opens a web address in the device's own browser. Until a backend with a window installs its
// browser, the recording stand-in answers, so tests and headless runs never start one.
class SystemBrowser {
  public:
    virtual ~SystemBrowser() = default;

    // False (logged) when the address could not be handed to the browser.
    virtual bool OpenURL(const std::string& url) = 0;

    static SystemBrowser& Current();
    static void Install(std::unique_ptr<SystemBrowser> browser);  // nullptr: the stand-in again
};

}  // namespace host
