#pragma once
// Timed sequences: C++20 coroutines scheduled by the World. A sequence runs
// its first part at once when started, then resumes at the frame step its
// wait names (see World::Frame).
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/scene/Coroutine.h"

namespace engine {

class GameObject;

namespace detail {
struct SequenceRecord;
// The record of the sequence being resumed right now; awaitables write their
// wait into it.
SequenceRecord* CurrentSequenceRecord();
void SetWaitNextFrame(SequenceRecord* record);
void SetWaitSeconds(SequenceRecord* record, double seconds);
void SetWaitEndOfFrame(SequenceRecord* record);
// Hands control to another coroutine of the same record: the scheduler's
// resume loop (a trampoline) resumes `next` as soon as the current one has
// suspended. This replaces symmetric transfer, which needs wasm tail calls.
void TransferTo(SequenceRecord* record, coro::coroutine_handle<> next);

struct SequenceState {
    bool running = true;
};
}  // namespace detail

class Sequence {
public:
    struct promise_type {
        coro::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type> self) noexcept {
                // The frame stays suspended here until the caller, resumed
                // next, ends its co_await and destroys it.
                if (auto next = self.promise().continuation) detail::TransferTo(detail::CurrentSequenceRecord(), next);
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine to the scheduler, which owns it from then on.
    Handle Release() { return std::exchange(handle_, {}); }

    // `co_await Other();` runs Other as a nested part of the caller: it starts
    // at once and the caller goes on when it has finished.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(coro::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            detail::TransferTo(detail::CurrentSequenceRecord(), child);
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & { return Awaiter{handle_}; }
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    Handle handle_;
};

// Identifies a started sequence so it can be stopped or waited for.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<detail::SequenceState> state) : state_(std::move(state)) {}
    bool running() const { return state_ && state_->running; }
    const std::shared_ptr<detail::SequenceState>& state() const { return state_; }

private:
    std::shared_ptr<detail::SequenceState> state_;
};

// Resumes at step 6 of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {
        detail::SetWaitNextFrame(detail::CurrentSequenceRecord());
    }
    void await_resume() const noexcept {}
};

// Resumes at the first step 6 at which `seconds` of scaled time have passed,
// never in the frame the wait began.
struct Seconds {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {
        detail::SetWaitSeconds(detail::CurrentSequenceRecord(), seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes at step 8, after every update and the render of this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {
        detail::SetWaitEndOfFrame(detail::CurrentSequenceRecord());
    }
    void await_resume() const noexcept {}
};

// Waits (polling at step 6 once per frame) until another started sequence has
// finished or been stopped; goes on at once if it already has.
struct WaitFor {
    SequenceHandle handle;
    bool await_ready() const noexcept { return !handle.running(); }
    void await_suspend(coro::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
