#pragma once
// Routines: C++20 coroutines run on a component and resumed on the main thread by the
// frame loop. A routine function returns `Routine` and waits with co_await:
//   co_await WaitSeconds(1.5f);   co_await NextFrame();   co_await WaitUntil([&]{...});
// Any object with Ready() and Result() (an HTTP request, say) can be awaited too.
#include <concepts>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
};
struct WaitRealtime {
    float seconds;
    explicit WaitRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitFixedStep {};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};

template <class A>
concept PollableAwaitable = requires(A& a) {
    { a.Ready() } -> std::convertible_to<bool>;
    a.Result();
};

namespace detail {
struct RoutineWait {
    enum class Kind { None, Scaled, Realtime, Frame, Fixed, Until } kind = Kind::None;
    double until = 0;
    int frame = 0;
    long long fixedStep = 0;
    std::function<bool()> predicate;
};
struct RoutineState {
    bool done = false;
};
// Set by the runner around each resume, so nested routines know their owner.
Component* CurrentRoutineOwner();
// Starts `handle` as a child routine of the current owner; returns its state.
std::shared_ptr<RoutineState> StartChildRoutine(std::coroutine_handle<> handle);
std::shared_ptr<RoutineState> RoutineStateOf(Coroutine c);
double ScaledNow();
double RealNow();
int FrameNow();
long long FixedStepNow();
}  // namespace detail

class Routine {
  public:
    struct promise_type {
        detail::RoutineWait wait;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitSeconds w) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Scaled;
            wait.until = detail::ScaledNow() + w.seconds;
            return {};
        }
        Suspend await_transform(WaitRealtime w) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Realtime;
            wait.until = detail::RealNow() + w.seconds;
            return {};
        }
        Suspend await_transform(NextFrame) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Frame;
            wait.frame = detail::FrameNow();
            return {};
        }
        Suspend await_transform(WaitFixedStep) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Fixed;
            wait.fixedStep = detail::FixedStepNow();
            return {};
        }
        Suspend await_transform(WaitUntil w) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Until;
            wait.predicate = std::move(w.predicate);
            return {};
        }
        Suspend await_transform(WaitWhile w) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Until;
            wait.predicate = [p = std::move(w.predicate)] { return !p(); };
            return {};
        }
        // Waits for a routine started with StartCoroutine.
        Suspend await_transform(Coroutine c) {
            wait = {};
            wait.kind = detail::RoutineWait::Kind::Until;
            wait.predicate = [s = detail::RoutineStateOf(c)] { return !s || s->done; };
            return {};
        }
        // Runs a nested routine on the same owner and waits for it.
        Suspend await_transform(Routine child);

        template <PollableAwaitable A>
        auto await_transform(A&& operation) {
            struct Awaiter {
                std::decay_t<A> op;
                promise_type* promise;
                bool await_ready() { return op.Ready(); }
                void await_suspend(std::coroutine_handle<>) {
                    promise->wait = {};
                    promise->wait.kind = detail::RoutineWait::Kind::Until;
                    promise->wait.predicate = [this] { return static_cast<bool>(op.Ready()); };
                }
                decltype(auto) await_resume() { return op.Result(); }
            };
            return Awaiter{std::forward<A>(operation), this};
        }
    };

    Routine() = default;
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
    // Hands the frame over to the runner.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
