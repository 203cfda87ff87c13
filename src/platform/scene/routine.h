#pragma once
// Routines: C++20 coroutines owned by a component and stepped once a frame.
//
//   Routine Blink() {
//       for (;;) { light->SetEnabled(!light->enabled()); co_await Wait(0.5f); }
//   }
//   ... StartRoutine(Blink());
//
// A routine runs at once up to its first co_await. It ends when it returns, when its component's
// object is deactivated or destroyed, or when it is stopped. An exception out of it is logged with the
// object's name and ends it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ct {

using RoutineId = uint64_t;

class Routine;

/// Game seconds (stand still while the game is paused).
struct Wait {
    float seconds;
};
/// Unscaled seconds (run on while the game is paused).
struct WaitRealtime {
    float seconds;
};
/// Until the next frame's routine step.
struct NextFrame {};
/// Until the end of this frame, after drawing.
struct EndOfFrame {};
/// Until the next physics step.
struct NextStep {};
/// Until a condition holds, checked once a frame. Make it a named variable and await that:
///
///   WaitUntil loaded{[this] { return op->isDone(); }};
///   co_await loaded;
///
/// The compiler destroys a temporary made inside a co_await expression twice when a routine is
/// stopped while it waits there, so a condition that owns anything must not be one.
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        enum class Kind { None, Frame, GameTime, RealTime, EndOfFrame, Step, Until, Child };
        Kind kind = Kind::None;
        double until = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(Wait w);
        std::suspend_always await_transform(WaitRealtime w);
        std::suspend_always await_transform(NextFrame) { return Set(Kind::Frame); }
        std::suspend_always await_transform(EndOfFrame) { return Set(Kind::EndOfFrame); }
        std::suspend_always await_transform(NextStep) { return Set(Kind::Step); }
        std::suspend_always await_transform(WaitUntil& w) {
            condition = std::move(w.condition);
            return Set(Kind::Until);
        }
        // A condition made inside the co_await expression is refused: see WaitUntil.
        std::suspend_always await_transform(WaitUntil&&) = delete;
        std::suspend_always await_transform(WaitWhile&&) = delete;
        std::suspend_always await_transform(WaitWhile& w) {
            condition = [c = std::move(w.condition)] { return !c(); };
            return Set(Kind::Until);
        }
        /// Runs another routine inside this one and goes on when it ends.
        std::suspend_always await_transform(Routine child);

        ~promise_type() {
            if (child) child.destroy();
        }

    private:
        std::suspend_always Set(Kind k) {
            kind = k;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

class Component;

/// Steps the routines of one Application.
class Scheduler {
public:
    ~Scheduler();
    RoutineId Start(Component& owner, Routine routine, std::string method = {});
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    void StopNamed(const Component& owner, const std::string& method);
    bool Running(RoutineId id) const;
    size_t Count() const { return entries_.size(); }

    /// Resumes the routines whose waits are over; `kind` selects the frame phase.
    void StepFrame();
    void StepEndOfFrame();
    void StepPhysics();

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        std::string method;
    };
    using Kind = Routine::promise_type::Kind;
    void Step(Kind phase);
    /// Resumes the innermost routine of a chain; false when the whole chain has ended.
    bool Advance(Entry& e, Kind phase, bool fresh);
    void Finish(size_t index);

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    std::vector<RoutineId> running_;        ///< routines being resumed, innermost last
    std::vector<RoutineId> stopRequested_;  ///< of those, the ones stopped while running
};

}  // namespace ct
