#pragma once
// A thread that does one file's writes, so a save never holds up a frame: the
// caller hands over a finished write (the text is already made) and goes on.
// Only the newest write waiting matters: a write handed over while an older one
// still waits replaces it, so a burst of saves costs one write, not one each.
// After a write the thread rests `spacing` of real time before the next one
// (fsyncs stay few however fast the game runs); Flush skips the rest and
// returns once everything handed over is on disk. The destructor flushes, so
// nothing handed over is lost on a normal quit.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

class AtomicFileWriter {
public:
    // Returns false (and logs why) when the write failed.
    using Write = std::function<bool()>;

    explicit AtomicFileWriter(std::chrono::steady_clock::duration spacing = std::chrono::milliseconds(200));
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Queues `write`, replacing a queued write that has not started.
    void Submit(Write write);
    // Waits until every write handed over has run. False when the last one failed.
    bool Flush();

    // Counts, for tests and measurements.
    uint64_t submitted() const;
    uint64_t written() const;   // writes that ran (succeeded or not)
    uint64_t replaced() const;  // writes dropped for a newer one
    bool lastFailed() const;

private:
    void run();

    const std::chrono::steady_clock::duration spacing_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the thread: a write or a flush or the end
    std::condition_variable idle_;  // Flush: the queue ran empty
    Write pending_;
    bool busy_ = false;
    bool flushing_ = false;
    bool stop_ = false;
    bool lastFailed_ = false;
    uint64_t submitted_ = 0, written_ = 0, replaced_ = 0;
    int flushers_ = 0;
    std::thread thread_;
};

} // namespace Engine
