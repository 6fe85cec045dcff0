#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "host/core/GameClock.h"

namespace host {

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

namespace detail {

// What Routine and RoutineOf have in common: the chain they belong to, the routine that awaits
// them inline, and how they await.
struct RoutinePromise {
    RoutineRoot* root = nullptr;
    std::coroutine_handle<> continuation;

    // Ends the routine: back to the routine that awaited it, or the chain is done.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& promise = h.promise();
            if (promise.continuation) {
                promise.root->leaf = promise.continuation;
                return promise.continuation;
            }
            promise.root->done = true;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }

    template <typename A>
    decltype(auto) await_transform(A&& awaitable) {
        using Plain = std::remove_cvref_t<A>;
        if constexpr (requires { typename Plain::InlineAwaitable; }) {
            return awaitable.Awaiter();
        } else if constexpr (Pollable<Plain>) {
            return WaitDone<Plain>{&awaitable};
        } else {
            return std::forward<A>(awaitable);
        }
    }
};

// Awaiting a routine runs it inline: the caller resumes when it finishes, with its value if it has one.
template <typename Promise>
struct InlineAwaiter {
    std::coroutine_handle<Promise> child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        child.promise().root = parent.promise().root;
        child.promise().continuation = parent;
        parent.promise().root->leaf = child;
        parent.promise().root->ready = nullptr;
        return child;
    }
    decltype(auto) await_resume() const {
        if constexpr (requires { child.promise().TakeValue(); }) return child.promise().TakeValue();
    }
};

// The owning handle of a routine's frame: move-only, destroying it destroys the frame.
template <typename Promise>
class RoutineFrame {
  public:
    using Handle = std::coroutine_handle<Promise>;

    RoutineFrame() = default;
    explicit RoutineFrame(Handle h) : handle(h) {}
    RoutineFrame(RoutineFrame&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    RoutineFrame& operator=(RoutineFrame&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    RoutineFrame(const RoutineFrame&) = delete;
    RoutineFrame& operator=(const RoutineFrame&) = delete;
    ~RoutineFrame() { Reset(); }

    Handle Get() const { return handle; }

  private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

}  // namespace detail

// A resumable routine: lazy, move-only, owns its coroutine frame (destroying it cancels the
// routine). Started by Behaviour::StartRoutine or awaited inline by another routine.
class [[nodiscard]] Routine {
  public:
    using InlineAwaitable = void;
    struct promise_type : detail::RoutinePromise {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        void return_void() noexcept {}
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;

    bool IsValid() const { return static_cast<bool>(frame.Get()); }
    Handle GetHandle() const { return frame.Get(); }
    detail::InlineAwaiter<promise_type> Awaiter() const { return {frame.Get()}; }

  private:
    explicit Routine(Handle h) : frame(h) {}
    detail::RoutineFrame<promise_type> frame;
};

// A routine that ends with a value (`co_return value;`), awaited inline by another routine:
// `T value = co_await routine;`. The routine that awaits it takes the value.
template <typename T>
class [[nodiscard]] RoutineOf {
  public:
    using InlineAwaitable = void;
    struct promise_type : detail::RoutinePromise {
        std::optional<T> value;
        RoutineOf get_return_object() { return RoutineOf(std::coroutine_handle<promise_type>::from_promise(*this)); }
        void return_value(T result) { value = std::move(result); }
        T TakeValue() { return std::move(*value); }
    };

    detail::InlineAwaiter<promise_type> Awaiter() const { return {frame.Get()}; }

  private:
    explicit RoutineOf(std::coroutine_handle<promise_type> h) : frame(h) {}
    detail::RoutineFrame<promise_type> frame;
};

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
