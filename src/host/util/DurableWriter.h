#pragma once

#include <functional>

namespace host {

// The one thread that does the writes a crash must not undo (recordings, pictures, the preference
// store's commits, and the deletions that must follow them), in the order they were asked for. So
// the disk only ever holds what the app asked for up to some point: never a later write without an
// earlier one, and the frame never waits for the disk. Each write's answer runs on the main thread
// in a later frame (Pump), in the same order. A run that ends (the host torn down) lets every write
// finish and drops the answers no frame will hear.
class DurableWriter {
  public:
    // Runs on the writer thread; true when it did what it should.
    using Work = std::function<bool()>;
    // Runs on the main thread with what the work returned.
    using Answer = std::function<void(bool done)>;

    static void Enqueue(Work work, Answer answer = {});
    // Main thread, once a frame: the answers of the writes finished since, in order.
    static void Pump();
    // Blocks until every write asked for so far is done; their answers still wait for Pump.
    static void Flush();
    // No write waiting or under way (answers may still wait for Pump).
    static bool Written();
};

}  // namespace host
