#pragma once
// The saved dates of the limited experience multiplier, read back against the
// wall clock. The dates are local times written as "MM/dd/yyyy HH:mm:ss".
//
// A saved date is only a claim: a clock set back after the offer was taken
// would otherwise stretch the running multiplier, or push the next offer
// hours away, for as long as the clock was turned back. Read back, the end is
// at most one multiplier duration ahead of now and the next offer at most one
// full wait (duration + cooldown, what taking the offer sets) ahead; a date that
// does not read counts as now.
#include <cstdint>
#include <optional>
#include <string>

namespace Brindlex::System::Progression {

struct XPMultiplierDates {
    static constexpr int64_t kDurationSeconds = 30 * 60;       // LIMITED_MULTIPLIER_DURATION_HOURS
    static constexpr int64_t kCooldownSeconds = 4 * 60 * 60;   // LIMITED_MULTIPLIER_COOLDOWN_HOURS

    int64_t endLocal = 0;        // local seconds since the epoch: the running multiplier ends
    int64_t availableLocal = 0;  // the next offer

    // "MM/dd/yyyy HH:mm:ss" of local seconds, and back; absent for anything else
    // (a wrong field count, a month 13, trailing text).
    static std::string Format(int64_t localSeconds);
    static std::optional<int64_t> Parse(const std::string& text);

    // The dates as stored, clamped against `nowLocal` as described above.
    static XPMultiplierDates Read(const std::string& endText, const std::string& availableText, int64_t nowLocal);
    // Clamps in place; true when a date moved.
    bool Clamp(int64_t nowLocal);
    // Taking the offer at `nowLocal`.
    static XPMultiplierDates Taken(int64_t nowLocal) {
        return {nowLocal + kDurationSeconds, nowLocal + kDurationSeconds + kCooldownSeconds};
    }

    // The timer label: "HH:MM" with hours left (the separator blinks, `tick`
    // picks ":" or a blank), else "MM:SS" with a steady ":".
    static std::string TimerText(int64_t secondsLeft, bool tick);
};

} // namespace Brindlex::System::Progression
