/*
 * Keeps one process-wide clock that WallClock::get hands out and set replaces, and registers a
 * ProcessState reset callback that puts a new system clock back.
 */
#include "platform/core/WallClock.h"

#include <ctime>

#include "platform/core/ProcessState.h"

namespace Engine {

namespace {
std::shared_ptr<WallClock>& clockSlot() {
    static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
    return clock;
}
[[maybe_unused]] const bool kClockReset = ProcessState::OnReset("wall clock", [] { clockSlot() = std::make_shared<SystemWallClock>(); });
} // namespace

WallClock& WallClock::get() { return *clockSlot(); }
void WallClock::set(std::shared_ptr<WallClock> clock) { clockSlot() = clock ? std::move(clock) : std::make_shared<SystemWallClock>(); }

int64_t SystemWallClock::nowUnix() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t SystemWallClock::utcOffsetSeconds() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The offset is that of the present moment, so it follows daylight saving: two hours ahead of
    // UTC gives 7200.
    return local.tm_gmtoff;
}

} // namespace Engine
