#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/Subscription.h"

namespace host {

// Handle returned by Event::Subscribe; 0 is never a valid handle.
using EventHandle = unsigned long;

// Multicast event. Handlers may subscribe or unsubscribe (themselves or others) while it fires:
// a handler added during Invoke is not called by that Invoke, a removed one is not called again.
// Subscribe/Unsubscribe pair by handle; Listen returns a Subscription that unsubscribes when it goes.
template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventHandle Subscribe(Handler handler) { return Add(std::move(handler))->handle; }

    Subscription Listen(Handler handler) { return Subscription(Add(std::move(handler))); }

    void Unsubscribe(EventHandle handle) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->handle == handle; });
        if (it == entries.end()) return;
        (*it)->alive = false;
        entries.erase(it);
    }

    void Invoke(Args... args) {
        Prune();
        auto snapshot = entries;
        for (auto& entry : snapshot) {
            if (entry->alive) entry->handler(args...);
        }
    }

    void Clear() {
        for (auto& entry : entries) entry->alive = false;
        entries.clear();
    }

    size_t Count() const {
        return std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->alive; });
    }

  private:
    struct Entry : detail::EventSlot {
        Entry(EventHandle handle, Handler handler) : handle(handle), handler(std::move(handler)) {}
        EventHandle handle;
        Handler handler;
    };

    std::shared_ptr<Entry> Add(Handler handler) {
        Prune();
        auto entry = std::make_shared<Entry>(nextHandle++, std::move(handler));
        entries.push_back(entry);
        return entry;
    }

    // Entries whose Subscription went are dropped lazily.
    void Prune() {
        std::erase_if(entries, [](const auto& e) { return !e->alive; });
    }

    std::vector<std::shared_ptr<Entry>> entries;
    EventHandle nextHandle = 1;
};

}  // namespace host
