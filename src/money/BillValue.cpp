/*
 * Gives the worth of one bill from the current Level, or 10 without a Level; amounts of zero or
 * below become kFallback.
 */
#include "money/BillValue.h"

#include "frame/Level.h"
#include "platform/core/Log.h"

namespace Brindlex::Gameplay {

int64_t BillValue::Checked(int64_t value, const char* where) {
    if (value > 0) return value;
    // Starting at 1, which is never rejected, lets the first bad value warn; 0, 0, -5 in turn logs
    // twice.
    static int64_t lastWarned = 1;
    if (value != lastWarned) {
        Engine::Log::warn("{}: moneyAmountPerObject is {} (must be above 0); a bill counts as {}", where, value, kFallback);
        lastWarned = value;
    }
    return kFallback;
}

int64_t BillValue::Current() {
    auto* level = Level::Instance();
    return level ? Checked(level->moneyAmountPerObject, "Level") : Checked(10, "Level");
}

} // namespace Brindlex::Gameplay
