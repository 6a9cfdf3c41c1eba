#pragma once
// Timed routines: C++20 coroutines returning Routine, started by Component::StartCoroutine
// and resumed by the device's scheduler. A routine waits with
//
//   co_await WaitForSeconds{s};          scaled time (at least one frame)
//   co_await WaitForSecondsRealtime{s};  unscaled time (at least one frame)
//   co_await NextFrame{};                the routine phase of the next frame
//   co_await EndOfFrame{};               after this frame's OnGUI
//   co_await WaitUntil{pred};            until pred() is true, checked once per frame
//   co_await WaitWhile{pred};            while pred() is true
//   co_await StartCoroutine(other());    until a started routine ends
//   co_await other();                    starts other() for the same component and waits
//
// A stopped routine is destroyed at once (or, if it is the one running, at its next wait)
// and never resumes. Resuming allocates nothing.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace pinehunt {

class Scheduler;
class Component;

struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: empty handle
    bool valid() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
  public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;
        uint32_t generation = 0;  // of the slot while this routine holds it

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame to whoever schedules it.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine that was not started yet: start it for the awaiting routine's
    // component and wait for its end.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waiting for a started routine to end; an empty or finished handle does not wait.
struct RoutineAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
RoutineAwaiter operator co_await(RoutineHandle handle);

}  // namespace pinehunt
