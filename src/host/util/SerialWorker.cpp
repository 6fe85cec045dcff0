/*
 * Runs queued jobs one by one on a single thread and hands their results to whichever thread calls
 * Pump. Enqueue fills one queue, Run takes from it and fills a second one with answers, and Pump
 * empties that; one mutex guards both queues and the busy flag. Around a fork, LockForFork comes
 * first, then UnlockAfterFork in the parent or ForgetInChild in the child, as each of these
 * releases the mutex.
 */
#include "host/util/SerialWorker.h"

#include <new>
#include <utility>

namespace host {

SerialWorker::~SerialWorker() {
    Stop();
}

void SerialWorker::Enqueue(Work work, Answer answer) {
    std::lock_guard lock(mutex);
    if (!thread) thread = std::make_unique<std::thread>([this] { Run(); });
    pending.push_back({std::move(work), std::move(answer)});
    wake.notify_one();
}

void SerialWorker::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !pending.empty(); });
        if (pending.empty()) return;
        Job job = std::move(pending.front());
        pending.pop_front();
        busy = true;
        // Unlocked while the job runs, so the job can itself call Enqueue and other threads are
        // not held up.
        lock.unlock();
        const bool done = job.work();
        lock.lock();
        busy = false;
        if (job.answer) answers.push_back({std::move(job.answer), done});
        finished.notify_all();
    }
}

void SerialWorker::Pump() {
    std::deque<Finished> ready;
    {
        std::lock_guard lock(mutex);
        // Swapped out under the lock but called after it is released, so an answer may enqueue
        // more work without a deadlock.
        ready.swap(answers);
    }
    for (auto& job : ready) job.answer(job.done);
}

void SerialWorker::Flush() {
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return pending.empty() && !busy; });
}

bool SerialWorker::Idle() {
    std::lock_guard lock(mutex);
    return pending.empty() && !busy;
}

void SerialWorker::DropAnswers() {
    std::lock_guard lock(mutex);
    answers.clear();
}

// The thread finishes what it was given before it stops.
void SerialWorker::Stop() {
    {
        std::lock_guard lock(mutex);
        if (!thread) return;
        stopping = true;
        wake.notify_all();
    }
    thread->join();
    thread.reset();
    stopping = false;
}

void SerialWorker::LockForFork() {
    mutex.lock();
}

void SerialWorker::UnlockAfterFork() {
    mutex.unlock();
}

// The conditions are made anew: the copies still count the parent's thread among their waiters.
void SerialWorker::ForgetInChild() {
    pending.clear();
    answers.clear();
    busy = false;
    (void)thread.release();
    new (&wake) std::condition_variable;
    new (&finished) std::condition_variable;
    mutex.unlock();
}

}  // namespace host
