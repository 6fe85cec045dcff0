#pragma once

#include <functional>
#include <map>

namespace host {

// Owns the frame. One Host exists at a time; creating one resets the process-wide host state
// (objects, routines, clock, scenes) so each test or run starts clean.
class Host {
  public:
    using FrameHook = std::function<void(double realDelta)>;

    Host();
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& Current();
    static bool Exists();

    // One frame: clock, frame hooks (I/O pumps), OnStart/OnFrame, routines, end-of-frame work.
    void Step(double realDelta);

    int AddFrameHook(FrameHook hook);
    void RemoveFrameHook(int id);

    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

  private:
    static void ResetProcessState();
    std::map<int, FrameHook> hooks;
    int nextHookId = 1;
    bool quitRequested = false;
    static inline Host* current = nullptr;
};

}  // namespace host
