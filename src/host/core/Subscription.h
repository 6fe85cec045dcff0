#pragma once

#include <memory>
#include <utility>

namespace host {

namespace detail {
// What a subscription and its event share: whether the handler may still be called.
struct EventSlot {
    bool alive = true;
};
}  // namespace detail

// One handler's place in an Event, returned by Event::Listen. Move-only: when it goes (or on
// Reset) the handler is never called again, so a behaviour that keeps its subscriptions as members
// cannot be called once destroyed. It may outlive the event.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::EventSlot> slot) : slot(std::move(slot)) {}
    Subscription(Subscription&& other) noexcept : slot(std::exchange(other.slot, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            slot = std::exchange(other.slot, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes now; also safe from inside the handler while the event fires.
    void Reset() {
        if (auto shared = slot.lock()) shared->alive = false;
        slot.reset();
    }
    bool IsSubscribed() const {
        auto shared = slot.lock();
        return shared && shared->alive;
    }

  private:
    std::weak_ptr<detail::EventSlot> slot;
};

}  // namespace host
