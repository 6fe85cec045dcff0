#include "host/core/RoutineScheduler.h"

#include <vector>

namespace host {

bool RoutineHandle::IsDone() const { return !RoutineScheduler::IsRunning(*this); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.IsValid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    entry->owner = owner;
    entry->routine = std::move(routine);
    entry->root.leaf = entry->routine.GetHandle();
    entry->routine.GetHandle().promise().root = &entry->root;
    Entry& started = *entry;
    entries.push_back(std::move(entry));
    RoutineHandle handle(started.id);
    // Like the game hosts it models, a started routine runs at once up to its first wait.
    Resume(started);
    Sweep();
    return handle;
}

void RoutineScheduler::Resume(Entry& entry) {
    entry.root.ready = nullptr;
    ++entry.running;
    ++runningDepth;
    entry.root.leaf.resume();
    --runningDepth;
    --entry.running;
    if (entry.root.done) entry.stopped = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& entry : entries) {
        if (entry->id == handle.Id()) entry->stopped = true;
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& entry : entries) {
        if (entry->owner == owner) entry->stopped = true;
    }
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    for (auto& entry : entries) {
        if (entry->id == handle.Id()) return !entry->stopped;
    }
    return false;
}

void RoutineScheduler::ResumeReady() {
    // Only routines that existed when the pass began are considered; new ones wait a frame.
    std::vector<Entry*> pass;
    pass.reserve(entries.size());
    for (auto& entry : entries) pass.push_back(entry.get());
    for (Entry* entry : pass) {
        if (entry->stopped) continue;
        if (entry->root.ready && !entry->root.ready()) continue;
        Resume(*entry);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // While any routine runs, frames on the call stack must not be destroyed.
    if (runningDepth > 0) return;
    entries.remove_if([](const auto& entry) { return entry->stopped && entry->running == 0; });
}

size_t RoutineScheduler::Count() {
    size_t count = 0;
    for (auto& entry : entries) count += entry->stopped ? 0 : 1;
    return count;
}

void RoutineScheduler::Reset() {
    for (auto& entry : entries) entry->stopped = true;
    Sweep();
    entries.clear();
}

}  // namespace host
