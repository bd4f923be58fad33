/*
 * Runs coroutines over many frames. Start runs a sequence up to its first wait; each co_await
 * records in the promise what is awaited, and Tick resumes the innermost nested sequence once that
 * wait is met. A nested sequence that ends hands control straight back to its parent. Stopping
 * only marks the state as done, and Sweep destroys the coroutine later, when no body is running.
 */
#include "platform/core/Sequence.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Engine {

void SequenceHandle::Stop() const {
    // A sequence that ended by itself is left alone, so stopped stays false for it.
    if (state_ && !state_->done) {
        state_->done = true;
        state_->stopped = true;
    }
}

const std::any& SequenceHandle::result() const {
    static const std::any empty;
    return state_ ? state_->result : empty;
}

// --- promise ----------------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        auto& pp = p.parent.promise();
        // The link to the child is cleared before the parent runs, or the search for the innermost
        // sequence would go on into the finished child.
        pp.wait = WaitKind::None;
        pp.child = {};
        return p.parent;  // the awaiting sequence goes on in this same frame
    }
    // Only an outermost sequence gets here; the no-op handle returns control to whoever called
    // resume().
    p.state->done = true;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        // Rethrowing gives access to the exception's type. It is logged and goes no further, so
        // other sequences keep running.
        throw;
    } catch (const std::exception& e) {
        Log::error("A timed sequence failed: {}", e.what());
    } catch (...) {
        Log::error("A timed sequence failed with an unknown exception");
    }
}

std::suspend_always Sequence::promise_type::park(WaitKind kind) {
    wait = kind;
    // A wait begun in frame 10 is first tested in frame 11, so even a wait of zero seconds lasts
    // until the next frame.
    readyFrame = scheduler ? scheduler->time().frameCount + 1 : 0;
    return {};
}

std::suspend_always Sequence::promise_type::await_transform(const WaitForSeconds& w) {
    // The deadline is absolute: at game time 12.5, a wait of 2 seconds sets until to 14.5.
    until = (scheduler ? scheduler->time().time : 0) + w.seconds;
    return park(WaitKind::GameTime);
}

std::suspend_always Sequence::promise_type::await_transform(const WaitForSecondsRealtime& w) {
    until = (scheduler ? scheduler->time().realtimeSinceStartup : 0) + w.seconds;
    return park(WaitKind::RealTime);
}

std::suspend_always Sequence::promise_type::await_transform(const WaitUntil& w) {
    condition = w.condition;
    return park(WaitKind::Until);
}

std::suspend_always Sequence::promise_type::await_transform(const WaitWhile& w) {
    condition = w.condition;
    return park(WaitKind::While);
}

std::suspend_always Sequence::promise_type::await_transform(NextFrame) { return park(WaitKind::Frame); }

std::suspend_always Sequence::promise_type::await_transform(const SequenceHandle& h) {
    other = h.state();
    return park(WaitKind::Other);
}

std::coroutine_handle<> Sequence::promise_type::ChildAwaiter::await_suspend(Handle parentHandle) noexcept {
    auto& cp = childHandle.promise();
    auto& pp = parentHandle.promise();
    // The child needs the scheduler before it starts, since its own waits read the time and frame
    // from it.
    cp.scheduler = pp.scheduler;
    cp.parent = parentHandle;
    pp.wait = WaitKind::Child;
    pp.child = childHandle;
    return childHandle;  // start the nested sequence at once
}

// --- scheduler --------------------------------------------------------------

SequenceScheduler::~SequenceScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence seq) {
    // Taking the handle out of seq makes the scheduler responsible for destroying it.
    auto h = seq.release();
    if (!h) return {};
    h.promise().scheduler = this;
    // The state is copied before the first run, because the body may start other sequences and
    // reallocate entries_.
    auto state = h.promise().state;
    entries_.push_back(Entry{h, Ref<Component>(owner), owner, state});
    resume(entries_.back());
    return SequenceHandle(state);
}

bool SequenceScheduler::ready(Sequence::promise_type& p, const TimeState& t) {
    // Tested first, so conditions are not called in the frame in which the wait began.
    if (t.frameCount < p.readyFrame) return false;
    switch (p.wait) {
        case Sequence::WaitKind::None:
        case Sequence::WaitKind::Frame: return true;
        case Sequence::WaitKind::GameTime: return t.time >= p.until;
        case Sequence::WaitKind::RealTime: return t.realtimeSinceStartup >= p.until;
        case Sequence::WaitKind::Until: return !p.condition || p.condition();
        case Sequence::WaitKind::While: return !p.condition || !p.condition();
        // Done also covers a stopped sequence, and an empty handle does not block.
        case Sequence::WaitKind::Other: return !p.other || p.other->done;
        case Sequence::WaitKind::Child: return false;
    }
    return false;
}

void SequenceScheduler::resume(Entry& e) {
    // Find the innermost nested sequence: that is the one actually waiting.
    Sequence::Handle leaf = e.handle;
    while (leaf.promise().wait == Sequence::WaitKind::Child && leaf.promise().child) leaf = leaf.promise().child;
    auto state = e.state;
    auto top = e.handle;
    // Both this flag and tickDepth_ keep Sweep from destroying a coroutine whose body is still on
    // the call stack.
    e.executing = true;
    ++tickDepth_;
    leaf.resume();
    --tickDepth_;
    // `e` may have moved if the body started new sequences: find it again.
    for (auto& x : entries_)
        if (x.handle == top) {
            x.executing = false;
            break;
        }
    if (top.done()) state->done = true;
}

void SequenceScheduler::Tick() {
    // The count is fixed up front, so sequences started during this pass are first checked in the
    // next one. Entries are reached by index because starting one may reallocate the vector.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].state->done) continue;
        if (!entries_[i].owner) {  // the owner is gone: the sequence goes with it
            entries_[i].state->done = entries_[i].state->stopped = true;
            continue;
        }
        Sequence::Handle leaf = entries_[i].handle;
        while (leaf.promise().wait == Sequence::WaitKind::Child && leaf.promise().child) leaf = leaf.promise().child;
        if (!ready(leaf.promise(), time_)) continue;
        // The condition itself may have stopped this sequence or started others.
        if (entries_[i].state->done) continue;
        resume(entries_[i]);
    }
    Sweep();
}

void SequenceScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.ownerKey == owner && !e.state->done) e.state->done = e.state->stopped = true;
}

void SequenceScheduler::Sweep() {
    if (tickDepth_ > 0) return;
    std::erase_if(entries_, [](Entry& e) {
        if (!e.state->done || e.executing) return false;
        e.handle.destroy();
        return true;
    });
}

size_t SequenceScheduler::runningCount() const {
    size_t n = 0;
    // Entries that are done but not yet swept are not counted.
    for (const auto& e : entries_) n += !e.state->done;
    return n;
}

} // namespace Engine
