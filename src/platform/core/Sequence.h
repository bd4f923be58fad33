#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Blink(Lamp* lamp) {
//       co_await WaitForSeconds{0.5f};          // game seconds (stand still at time scale 0)
//       co_await WaitForSecondsRealtime{1};      // real seconds
//       co_await WaitUntil{[&] { return ready; }};
//       co_await NextFrame{};
//       co_await Child();                        // a nested sequence; resumes as soon as it ends
//       co_yield 42;                              // keep 42 as the result, wait one frame
//   }
//   SequenceHandle h = component->StartSequence(Blink(this));
//
// Rules (pinned by tests, see docs/engine.md):
// - Starting runs the body at once up to its first wait.
// - Every wait lasts at least one frame, also a wait of 0 or less seconds.
// - Waits are checked once per frame in the sequences phase, in start order, so a
//   condition sees what earlier sequences did in that frame.
// - A sequence stops by its handle, by its owner's StopAllSequences, when its owner
//   is destroyed or its object deactivated; a stopped sequence never resumes.
#include <any>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace Engine {

class Component;
class SequenceScheduler;

struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
// GCC 12 destroys a temporary lambda inside a co_await expression twice when the
// lambda owns something (a captured shared_ptr, string, vector...). So a condition
// written in place may only capture references, pointers and plain values; bind a
// lambda that owns things to a local first: `auto ready = [p] {...}; co_await WaitUntil{ready};`
template <class F>
constexpr void checkConditionTemporary() {
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>,
                  "a condition lambda written inside co_await must not own its captures (see Sequence.h)");
}
struct WaitUntil {
    template <class F> explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) { checkConditionTemporary<F>(); }
    std::function<bool()> condition;
};
struct WaitWhile {
    template <class F> explicit WaitWhile(F&& f) : condition(std::forward<F>(f)) { checkConditionTemporary<F>(); }
    std::function<bool()> condition;
};

struct NextFrame {};

// Shared between a running sequence, its handles and anyone waiting on it.
struct SequenceState {
    bool done = false;       // finished, stopped or failed
    bool stopped = false;
    std::any result;         // the last value passed to co_yield
};

class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool running() const { return state_ && !state_->done; }
    void Stop() const;
    const std::any& result() const;
    template <class T> T resultAs(T fallback = T{}) const {
        if (!state_) return fallback;
        if (auto p = std::any_cast<T>(&state_->result)) return *p;
        return fallback;
    }
    const std::shared_ptr<SequenceState>& state() const { return state_; }
    bool operator==(const SequenceHandle& o) const { return state_ == o.state_; }
private:
    std::shared_ptr<SequenceState> state_;
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : uint8_t { None, Frame, GameTime, RealTime, Until, While, Other, Child };

    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        Handle parent;                         // the sequence awaiting this one, if nested
        Handle child;                          // the nested sequence this one awaits
        std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();
        WaitKind wait = WaitKind::None;
        uint64_t readyFrame = 0;
        double until = 0;
        std::function<bool()> condition;
        std::shared_ptr<SequenceState> other;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Every wait parks the coroutine; the scheduler decides when it goes on.
        std::suspend_always await_transform(const WaitForSeconds& w);
        std::suspend_always await_transform(const WaitForSecondsRealtime& w);
        std::suspend_always await_transform(const WaitUntil& w);
        std::suspend_always await_transform(const WaitWhile& w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(const SequenceHandle& h);
        template <class T> std::suspend_always yield_value(T&& value) {
            state->result = std::forward<T>(value);
            return park(WaitKind::Frame);
        }

        struct ChildAwaiter {
            Handle childHandle;
            bool await_ready() const noexcept { return !childHandle || childHandle.done(); }
            std::coroutine_handle<> await_suspend(Handle parent) noexcept;
            void await_resume() const noexcept {}
            ~ChildAwaiter() { if (childHandle) childHandle.destroy(); }
        };
        ChildAwaiter await_transform(Sequence&& nested) { return ChildAwaiter{nested.release()}; }

        std::suspend_always park(WaitKind kind);
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    ~Sequence() { reset(); }
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }
private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

// Runs the started sequences of one world. Owned by the world.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const TimeState& time) : time_(time) {}
    ~SequenceScheduler();

    SequenceHandle Start(Component* owner, Sequence seq);
    // The sequences phase of a frame.
    void Tick();
    void StopAll(const Component* owner);
    // Frees the frames of stopped sequences; safe only when none is executing.
    void Sweep();
    size_t runningCount() const;

    const TimeState& time() const { return time_; }

private:
    struct Entry {
        Sequence::Handle handle;
        Ref<Component> owner;
        const Component* ownerKey;
        std::shared_ptr<SequenceState> state;
        bool executing = false;
    };
    void resume(Entry& e);
    static bool ready(Sequence::promise_type& p, const TimeState& t);
    void finish(Entry& e);

    const TimeState& time_;
    std::vector<Entry> entries_;
    int tickDepth_ = 0;
    bool needsSweep_ = false;
};

} // namespace Engine
