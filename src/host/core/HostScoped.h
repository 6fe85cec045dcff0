#pragma once

#include <functional>
#include <map>

namespace host {

// Process-wide state that lasts one run of the host (the managers' static events, a quit flag):
// each piece registers how it resets, and Host resets them all when it is created and when it is
// torn down, so every test or run starts clean without clearing them by hand.
class HostScoped {
  public:
    using Reset = std::function<void()>;

    static unsigned long Register(Reset reset);
    static void Unregister(unsigned long id);
    static void ResetAll();

  private:
    static std::map<unsigned long, Reset>& Resets();
};

}  // namespace host
