#pragma once

#include <memory>
#include <string>

namespace host {

// Where cut and copied text goes. The backend installs the system's clipboard while a window is
// open; otherwise (headless) this one, kept in the process, serves, so copy and paste work the
// same everywhere.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) { kept = text; }
    virtual std::string GetText() const { return kept; }

    static Clipboard& Current();
    // nullptr: back to the one kept in the process.
    static void Install(std::unique_ptr<Clipboard> clipboard);

  private:
    std::string kept;
};

}  // namespace host
