#pragma once

#include <array>
#include <functional>
#include <string>

#include "host/core/ClockHold.h"
#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"
#include "host/core/Subscription.h"
#include "host/ui/Key.h"

namespace host {
class GraphicRaycaster;
class HostObject;
class Text;
}  // namespace host

// The gate in front of every adult-only action: a panel asks for a year of birth, four digits on a
// number pad, and tells whoever asked whether the age lies strictly between `minAge` and `maxAge`.
// While it is open the game clock stands still and only the gate takes input: its pad, or the
// digits and Backspace typed on a keyboard. A caller subscribes to OnParentGateComplete, then opens
// the gate; the latest gate created is the instance.
class ParentGateManager : public host::SingleInstance<ParentGateManager> {
  public:
    static constexpr int Digits = 4;

    // Raised once per completed entry, with whether the gate was passed. A cancelled entry raises
    // nothing and lets its waiting handlers go, so a later pass never answers them.
    static inline host::HostEvent<bool> OnParentGateComplete;

    std::array<host::Text*, Digits> texts{};  // the digit boxes, most significant first
    int minAge = 17;                          // so adults of 18 to 99 pass
    int maxAge = 100;
    host::HostObject* panelObj = nullptr;
    host::GraphicRaycaster* graphicRaycaster = nullptr;
    int counter = 0;
    int currentYear = 0;  // the device clock's year when the gate opened
    std::array<int, Digits> yob{};

    void Open();
    // Opens the gate (when there is one; otherwise `who` says in the log that nothing opens) with
    // `then` waiting for its answer in `answer`, which ends after that one answer.
    static void Ask(host::Subscription& answer, std::function<void(bool passed)> then, const std::string& who);
    // A number pad key, 0 to 9; the fourth digit checks the entry at once.
    void SetNumber(int digit);
    // Takes back the last digit entered.
    void BackButton();
    // Cancels: the gate closes without an answer.
    void StopPause();
    bool IsOpen() const;

  protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    static int ThisYear();
    void ShowDigits();
    void Typed(host::Key key);
    void Check();
    void Close();
    void Cancel();

    host::ClockHold clockHold;
    host::Subscription typing;  // the keys no control took, while the gate is open
};
