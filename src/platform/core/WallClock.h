#pragma once
// Local wall-clock time behind an interface, so offline earnings, cooldowns and
// notifications can be tested with a clock the test sets.
#include <chrono>
#include <cstdint>
#include <memory>

namespace Engine {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since the Unix epoch, UTC.
    virtual int64_t nowUnix() const = 0;
    // Offset of local time from UTC in seconds (for "local time" displays and day boundaries).
    virtual int64_t utcOffsetSeconds() const = 0;
    int64_t nowLocal() const { return nowUnix() + utcOffsetSeconds(); }

    static WallClock& get();
    static void set(std::shared_ptr<WallClock> clock);  // nullptr restores the system clock
};

class SystemWallClock : public WallClock {
public:
    int64_t nowUnix() const override;
    int64_t utcOffsetSeconds() const override;
};

class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(int64_t unix = 1'800'000'000, int64_t offset = 0) : now_(unix), offset_(offset) {}
    int64_t nowUnix() const override { return now_; }
    int64_t utcOffsetSeconds() const override { return offset_; }
    void set(int64_t unix) { now_ = unix; }
    void advance(int64_t seconds) { now_ += seconds; }
private:
    int64_t now_;
    int64_t offset_;
};

} // namespace Engine
