#include "host/util/DurableWriter.h"

#include <pthread.h>

#include <cstdlib>
#include <utility>

#include "host/core/HostScoped.h"
#include "host/util/SerialWorker.h"

namespace host {

namespace {

// Never destroyed with the other static objects: work still queued at exit is finished by the exit
// handler, which the first write registers, so it runs before the objects that write built are gone.
SerialWorker& Worker() {
    static SerialWorker* worker = [] {
        auto* made = new SerialWorker;
        pthread_atfork([] { Worker().LockForFork(); }, [] { Worker().UnlockAfterFork(); },
                       [] { Worker().ForgetInChild(); });
        // The writes finish when a run ends; the answers belong to the objects of that run.
        HostScoped::Register([] {
            Worker().Flush();
            Worker().DropAnswers();
        });
        return made;
    }();
    return *worker;
}

}  // namespace

void DurableWriter::Enqueue(Work work, Answer answer) {
    static const bool flushedAtExit = std::atexit([] { Worker().Flush(); }) == 0;
    (void)flushedAtExit;
    Worker().Enqueue(std::move(work), std::move(answer));
}

void DurableWriter::Pump() {
    Worker().Pump();
}

void DurableWriter::Flush() {
    Worker().Flush();
}

bool DurableWriter::Written() {
    return Worker().Idle();
}

}  // namespace host
