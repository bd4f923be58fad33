/*
 * Runs handed-over write functions on one background thread, through a single waiting slot. Submit
 * fills the slot and run empties it, calling the function with the mutex released so that Submit
 * does not wait for the disk. The same mutex guards the slot, the flags and the counters.
 */
#include "platform/core/AtomicFileWriter.h"

namespace Engine {

// thread_ is declared last in the class, so every member that run uses is initialised before the
// thread starts.
AtomicFileWriter::AtomicFileWriter(std::chrono::steady_clock::duration spacing)
    : spacing_(spacing), thread_([this] { run(); }) {}

AtomicFileWriter::~AtomicFileWriter() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AtomicFileWriter::Submit(Write write) {
    {
        std::lock_guard lock(mutex_);
        if (pending_) ++replaced_;
        pending_ = std::move(write);
        ++submitted_;
    }
    wake_.notify_all();
}

bool AtomicFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    ++flushers_;
    wake_.notify_all();
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
    --flushers_;
    return !lastFailed_;
}

void AtomicFileWriter::run() {
    std::unique_lock lock(mutex_);
    auto restUntil = std::chrono::steady_clock::time_point::min();
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_) return;  // stopping with nothing left
        // Rest after the previous write unless someone waits for this one.
        wake_.wait_until(lock, restUntil, [this] { return stop_ || flushers_ > 0; });
        Write write = std::move(pending_);
        // A moved-from std::function has an unspecified value, so it is cleared to make the tests
        // of pending_ false.
        pending_ = nullptr;
        busy_ = true;
        lock.unlock();
        const bool ok = write();
        lock.lock();
        busy_ = false;
        ++written_;
        lastFailed_ = !ok;
        restUntil = std::chrono::steady_clock::now() + spacing_;
        // A Submit during the write has filled the slot again; Flush then sleeps on until that
        // write has run too.
        if (!pending_) idle_.notify_all();
    }
}

uint64_t AtomicFileWriter::submitted() const {
    std::lock_guard lock(mutex_);
    return submitted_;
}
uint64_t AtomicFileWriter::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}
uint64_t AtomicFileWriter::replaced() const {
    std::lock_guard lock(mutex_);
    return replaced_;
}
bool AtomicFileWriter::lastFailed() const {
    std::lock_guard lock(mutex_);
    return lastFailed_;
}

} // namespace Engine
