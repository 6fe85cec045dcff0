#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "assessment/KYQueueStore.h"
#include "assessment/KYTypes.h"

namespace KrelbyLabs {

// The communications manager's upload queue: its entries in order, each change committed to the
// store as it happens, ids unique across runs, and the size held within limits. Logging and answers
// are the manager's; this class only keeps the entries.
class KYUploadQueue {
  public:
    struct Limits {
        size_t entries = 500;
        uintmax_t clipBytes = uintmax_t{200} * 1024 * 1024;
    };

    struct Item {
        QueueEntry entry;
        std::string stored;  // the entry's stored text (its fields never change once queued)
        uintmax_t clipBytes = 0;
        // The caller's answer has been raised, or the caller is gone (an entry of an earlier run).
        // Callers take the next answer after their AddToQueue as their own, so none may come twice.
        bool answered = false;
        int failures = 0;    // in this run
        double retryAt = 0;  // real time before which it is not tried again
    };

    struct Restored {
        bool found = false;     // anything was stored
        size_t malformed = 0;   // elements that are not entries, dropped
        size_t unreadable = 0;  // stored texts that are not JSON
        size_t renumbered = 0;  // entries whose id was missing or taken, given a new one
    };

    // Reads the stored queue (its entries wait for a token: no token is stored) and stores it
    // again in the folded form.
    Restored Restore();
    // Gives the entry its id, queues and stores it; returns the id.
    int32_t Add(QueueEntry entry);
    void Remove(int32_t uploadId);
    // Writes the whole queue as one text (at exit, and now and then in between).
    void Fold();
    // The oldest entries beyond `limits`, taken out of the queue; never `inFlight` nor the newest.
    std::vector<Item> TakeBeyond(const Limits& limits, int32_t inFlight);

    Item* Find(int32_t uploadId);
    std::deque<Item>& Items() { return items; }
    const std::deque<Item>& Items() const { return items; }
    uintmax_t ClipBytes() const { return clipBytes; }

  private:
    static Item ItemOf(QueueEntry entry);
    int32_t NextId();
    bool InUse(int32_t uploadId) const;
    void FoldWhenDue();

    std::deque<Item> items;
    KYQueueStore store;
    uintmax_t clipBytes = 0;
    int32_t lastId = 0;
    bool wrapped = false;
};

}  // namespace KrelbyLabs
