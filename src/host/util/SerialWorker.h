#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace host {

// A thread of its own that does jobs one at a time in the order they were given, for work that
// must not hold the frame. Each job's answer runs on the thread that calls Pump, in the same order.
// The thread starts with the first job; destroying the worker lets the jobs given so far finish.
class SerialWorker {
  public:
    // Runs on the worker's thread; true when it did what it should.
    using Work = std::function<bool()>;
    // Runs in Pump with what the work returned.
    using Answer = std::function<void(bool done)>;

    SerialWorker() = default;
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Enqueue(Work work, Answer answer = {});
    // The answers of the jobs finished since the last call, in order.
    void Pump();
    // Blocks until every job given so far is done; their answers still wait for Pump.
    void Flush();
    // No job waiting or under way.
    bool Idle();
    // Forgets the answers that have not been pumped.
    void DropAnswers();

    // Around a fork: the child has no thread, so it forgets the parent's jobs and starts its own.
    void LockForFork();
    void UnlockAfterFork();
    void ForgetInChild();

  private:
    struct Job {
        Work work;
        Answer answer;
    };
    struct Finished {
        Answer answer;
        bool done = false;
    };

    void Run();
    void Stop();

    std::mutex mutex;
    std::condition_variable wake;      // a job arrived, or the thread is told to stop
    std::condition_variable finished;  // a job ended
    std::deque<Job> pending;
    std::deque<Finished> answers;
    bool busy = false;
    bool stopping = false;
    std::unique_ptr<std::thread> thread;  // let go, not joined, in a forked child
};

}  // namespace host
