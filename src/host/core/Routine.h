#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "host/core/GameClock.h"

namespace host {

class Routine;

namespace detail {
// Scheduling state of one started routine, shared by the chain of routines it awaits inline.
struct RoutineRoot {
    std::function<bool()> ready;        // the current wait; empty = resume at once
    std::coroutine_handle<> leaf;       // innermost running routine of the chain
    bool done = false;
};
}  // namespace detail

// Anything with `bool IsDone() const` (a web request, a ping, a routine handle) can be awaited.
template <typename T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

// Awaitables. Each one sets the chain's wait condition; the scheduler resumes the routine in the
// first later frame whose check passes.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().root->ready = [frame = GameClock::FrameCount()] { return GameClock::FrameCount() > frame; };
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        // A small tolerance keeps a fixed-step clock from missing the frame that reaches the end.
        h.promise().root->ready = [end = GameClock::Time() + seconds] { return GameClock::Time() + 1e-9 >= end; };
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().root->ready = [end = GameClock::RealTimeSinceStartup() + seconds] {
            return GameClock::RealTimeSinceStartup() + 1e-9 >= end;
        };
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().root->ready = predicate;
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().root->ready = [p = predicate] { return !p(); };
    }
    void await_resume() const noexcept {}
};

template <Pollable T>
struct WaitDone {
    const T* target;
    bool await_ready() const { return target->IsDone(); }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().root->ready = [t = target] { return t->IsDone(); };
    }
    void await_resume() const noexcept {}
};

// A resumable routine: lazy, move-only, owns its coroutine frame (destroying it cancels the
// routine). Started by Behaviour::StartRoutine or awaited inline by another routine.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineRoot* root = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }

        template <typename A>
        decltype(auto) await_transform(A&& awaitable) {
            using Plain = std::remove_cvref_t<A>;
            if constexpr (std::same_as<Plain, Routine>) {
                return std::forward<A>(awaitable).Awaiter();
            } else if constexpr (Pollable<Plain>) {
                return WaitDone<Plain>{&awaitable};
            } else {
                return std::forward<A>(awaitable);
            }
        }
    };

    // Awaiting a routine runs it inline: the caller resumes when it finishes.
    struct InlineAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().root = parent.promise().root;
            child.promise().continuation = parent;
            parent.promise().root->leaf = child;
            parent.promise().root->ready = nullptr;
            return child;
        }
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(handle); }
    Handle GetHandle() const { return handle; }
    InlineAwaiter Awaiter() && { return InlineAwaiter{handle}; }

  private:
    explicit Routine(Handle h) : handle(h) {}
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        promise.root->leaf = promise.continuation;
        return promise.continuation;
    }
    promise.root->done = true;
    return std::noop_coroutine();
}

// Refers to a started routine; stays valid (and reports done) after the routine ends or stops.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(unsigned long id) : id(id) {}
    unsigned long Id() const { return id; }
    bool IsDone() const;  // finished, stopped, or never started
    explicit operator bool() const { return id != 0; }

  private:
    unsigned long id = 0;
};

}  // namespace host
