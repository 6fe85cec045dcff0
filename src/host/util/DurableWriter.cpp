#include "host/util/DurableWriter.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "host/core/HostScoped.h"

namespace host {

namespace {

struct Job {
    DurableWriter::Work work;
    DurableWriter::Answer answer;
};

struct Finished {
    DurableWriter::Answer answer;
    bool done = false;
};

// Never destroyed: work still queued at exit runs in the exit handler, before the stores it writes
// through (static objects of their own) are gone.
struct State {
    std::mutex mutex;
    std::condition_variable wake;      // work arrived, or the thread is told to stop
    std::condition_variable finished;  // a job ended
    std::deque<Job> pending;
    std::deque<Finished> answers;
    bool busy = false;
    bool stopping = false;
    std::thread* thread = nullptr;
    pid_t owner = 0;  // the process the thread runs in: a forked child starts one of its own
};

State& TheState();

void Run() {
    State& state = TheState();
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.wake.wait(lock, [&] { return state.stopping || !state.pending.empty(); });
        if (state.pending.empty()) return;
        Job job = std::move(state.pending.front());
        state.pending.pop_front();
        state.busy = true;
        lock.unlock();
        const bool done = job.work();
        lock.lock();
        state.busy = false;
        if (job.answer) state.answers.push_back({std::move(job.answer), done});
        state.finished.notify_all();
    }
}

void WaitWritten(std::unique_lock<std::mutex>& lock) {
    State& state = TheState();
    state.finished.wait(lock, [&] { return state.pending.empty() && !state.busy; });
}

void StopAtExit() {
    State& state = TheState();
    std::unique_lock lock(state.mutex);
    if (!state.thread || state.owner != getpid()) return;
    WaitWritten(lock);
    state.stopping = true;
    state.wake.notify_all();
    lock.unlock();
    state.thread->join();
}

// A fork copies the queue but not the thread: the child forgets the parent's work and thread, and
// makes its conditions anew, as the copies still count the parent's thread among their waiters.
void LockForFork() { TheState().mutex.lock(); }
void UnlockAfterFork() { TheState().mutex.unlock(); }
void ForgetInChild() {
    State& state = TheState();
    state.pending.clear();
    state.answers.clear();
    state.busy = false;
    state.thread = nullptr;  // the parent's; left alone
    new (&state.wake) std::condition_variable;
    new (&state.finished) std::condition_variable;
    state.mutex.unlock();
}

State& TheState() {
    static State* state = [] {
        auto* made = new State;
        pthread_atfork(LockForFork, UnlockAfterFork, ForgetInChild);
        // The writes finish when a run ends; the answers belong to the objects of that run.
        HostScoped::Register([] {
            DurableWriter::Flush();
            std::lock_guard lock(TheState().mutex);
            TheState().answers.clear();
        });
        return made;
    }();
    return *state;
}

void StartThread(State& state) {
    if (state.thread && state.owner == getpid()) return;
    const bool first = state.owner == 0;
    state.owner = getpid();
    state.thread = new std::thread(Run);
    if (first) std::atexit(StopAtExit);
}

}  // namespace

void DurableWriter::Enqueue(Work work, Answer answer) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    StartThread(state);
    state.pending.push_back({std::move(work), std::move(answer)});
    state.wake.notify_one();
}

void DurableWriter::Pump() {
    State& state = TheState();
    std::deque<Finished> ready;
    {
        std::lock_guard lock(state.mutex);
        ready.swap(state.answers);
    }
    for (auto& finished : ready) finished.answer(finished.done);
}

void DurableWriter::Flush() {
    State& state = TheState();
    std::unique_lock lock(state.mutex);
    WaitWritten(lock);
}

bool DurableWriter::Written() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.pending.empty() && !state.busy;
}

}  // namespace host
