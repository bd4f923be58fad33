/*
 * Converts local seconds to fixed-width date text and back, and limits dates that come from a
 * save. Read ties the parts together: it parses both texts, puts now in place of one that fails,
 * then clamps the pair. No clock is read here, so the caller must pass now in the same local
 * seconds as the dates.
 */
#include "progression/XPMultiplierDates.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Brindlex::System::Progression {

std::string XPMultiplierDates::Format(int64_t localSeconds) {
    using namespace std::chrono;
    // Rounds down, where plain division would round towards zero, so that rest stays within 0 to
    // 86399. For -1 this gives day -1 and rest 86399, printed as 12/31/1969 23:59:59.
    const int64_t days = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
    const int64_t rest = localSeconds - days * 86400;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       static_cast<int>(ymd.year()), rest / 3600, (rest / 60) % 60, rest % 60);
}

std::optional<int64_t> XPMultiplierDates::Parse(const std::string& text) {
    if (text.size() > 32) return std::nullopt;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int y = 0, used = 0;
    // %n stores the characters consumed and does not add to the returned count, so a full match is
    // 6.
    if (std::sscanf(text.c_str(), "%2u/%2u/%4d %2u:%2u:%2u%n", &mo, &d, &y, &h, &mi, &s, &used) != 6) return std::nullopt;
    if (static_cast<size_t>(used) != text.size()) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{mo}, day{d}};
    if (!ymd.ok() || y < 1970 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const int64_t days = sys_days{ymd}.time_since_epoch().count();
    return days * 86400 + h * 3600 + mi * 60 + s;
}

bool XPMultiplierDates::Clamp(int64_t nowLocal) {
    const XPMultiplierDates before = *this;
    // Dates only ever move earlier; past ones stay. At now 1000 an end of 5000 becomes 2800.
    endLocal = std::min(endLocal, nowLocal + kDurationSeconds);
    availableLocal = std::min(availableLocal, nowLocal + kDurationSeconds + kCooldownSeconds);
    return before.endLocal != endLocal || before.availableLocal != availableLocal;
}

XPMultiplierDates XPMultiplierDates::Read(const std::string& endText, const std::string& availableText, int64_t nowLocal) {
    XPMultiplierDates d{Parse(endText).value_or(nowLocal), Parse(availableText).value_or(nowLocal)};
    d.Clamp(nowLocal);
    return d;
}

std::string XPMultiplierDates::TimerText(int64_t secondsLeft, bool tick) {
    secondsLeft = std::max<int64_t>(0, secondsLeft);
    const int64_t hours = secondsLeft / 3600, minutes = (secondsLeft / 60) % 60, seconds = secondsLeft % 60;
    if (hours > 0) return fmt::format("{:02}{}{:02}", hours, tick ? ":" : " ", minutes);
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

} // namespace Brindlex::System::Progression
