// Timed routines: C++20 coroutines resumed by the engine between frames.
//
//   engine::Routine MyThing::flow() {
//       co_await engine::wait(0.05f);     // game seconds; frozen at time scale 0
//       co_await engine::nextFrame();
//       co_await engine::waitUnscaled(1); // keeps running at time scale 0
//   }
//   startRoutine(flow());                 // from a component
//
// A routine runs synchronously up to its first wait when started. It belongs to
// the component that started it and is destroyed (its frame freed, never
// resumed) when that component is destroyed or when stopAllRoutines is called.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Routine {
  public:
    struct promise_type {
        double waitSeconds = 0;  // how long the current suspension waits
        bool unscaled = false;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

struct WaitAwaiter {
    double seconds;
    bool unscaled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().unscaled = unscaled;
    }
    void await_resume() const noexcept {}
};

// Wait this many game seconds (scaled by the time scale).
inline WaitAwaiter wait(double seconds) {
    return {seconds, false};
}
// Wait this many unscaled seconds.
inline WaitAwaiter waitUnscaled(double seconds) {
    return {seconds, true};
}
// Resume in the next frame.
inline WaitAwaiter nextFrame() {
    return {0, false};
}

using RoutineId = std::uint64_t;

// Owns every running routine and delayed call; the world resumes them once per
// frame after the per-frame steps.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts `routine` for `owner` (a component id) and runs it to its first wait.
    RoutineId start(std::uint64_t owner, Routine routine, double gameNow, double unscaledNow);
    // Calls `fn` once after `seconds` of game time.
    RoutineId delay(std::uint64_t owner, std::function<void()> fn, double seconds, double gameNow);
    void stop(RoutineId id);
    void stopAll(std::uint64_t owner);
    bool running(RoutineId id) const;
    std::size_t count() const { return entries_.size(); }

    // Resumes everything whose wait has elapsed. Routines started during this
    // step first wait for the next one.
    void step(double gameNow, double unscaledNow);

  private:
    struct Entry {
        RoutineId id;
        std::uint64_t owner;
        std::coroutine_handle<Routine::promise_type> handle;  // null for delayed calls
        std::function<void()> call;
        double resumeAt;
        bool unscaled;
        bool dead = false;
        bool resuming = false;
    };
    void resume(Entry& e);
    void schedule(Entry& e, double gameNow, double unscaledNow);
    void destroy(Entry& e);

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    bool stepping_ = false;
};

}  // namespace engine
