#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace host {

// Handle returned by Event::Subscribe; 0 is never a valid handle.
using EventHandle = unsigned long;

// Multicast event. Handlers may subscribe or unsubscribe (themselves or others) while it fires:
// a handler added during Invoke is not called by that Invoke, a removed one is not called again.
template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventHandle Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{nextHandle++, std::move(handler), true});
        entries.push_back(entry);
        return entry->handle;
    }

    void Unsubscribe(EventHandle handle) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->handle == handle; });
        if (it == entries.end()) return;
        (*it)->alive = false;
        entries.erase(it);
    }

    void Invoke(Args... args) {
        auto snapshot = entries;
        for (auto& entry : snapshot) {
            if (entry->alive) entry->handler(args...);
        }
    }

    void Clear() {
        for (auto& entry : entries) entry->alive = false;
        entries.clear();
    }

    size_t Count() const { return entries.size(); }

  private:
    struct Entry {
        EventHandle handle;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    EventHandle nextHandle = 1;
};

}  // namespace host
