#pragma once

#include <list>
#include <memory>

#include "host/core/Routine.h"

namespace host {

class Behaviour;

// Resumes every started routine once per frame, in start order, when its wait is over.
// Stopping is deferred for a routine that is running right now, so a routine may stop itself
// or its owner's other routines safely.
class RoutineScheduler {
  public:
    static RoutineHandle Start(Behaviour* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Behaviour* owner);
    static bool IsRunning(RoutineHandle handle);
    static void ResumeReady();
    static size_t Count();
    static void Reset();

  private:
    struct Entry {
        unsigned long id = 0;
        Behaviour* owner = nullptr;
        Routine routine;
        detail::RoutineRoot root;
        bool stopped = false;
        int running = 0;
    };
    static void Resume(Entry& entry);
    static void Sweep();
    static inline std::list<std::unique_ptr<Entry>> entries;
    static inline unsigned long nextId = 1;
    static inline int runningDepth = 0;
};

}  // namespace host
