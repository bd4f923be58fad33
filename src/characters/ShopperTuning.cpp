/*
 * Builds the numbers shoppers work with in two stages: Current copies raw fields from the settings
 * and the level over the built-in defaults, then Checked swaps each value out of range for a
 * usable one. Current remembers the last raw set, settings pointer and level lifeline in function
 * statics, and compares with them to decide whether this call may log. The correction runs on
 * every call, so a quiet call hands back values just as usable as a logged one.
 */
#include "characters/ShopperTuning.h"

#include <cmath>
#include <string>

#include "frame/GameSettings.h"
#include "frame/Level.h"
#include "platform/core/Log.h"

namespace Brindlex::Gameplay {

namespace {
void report(bool log, const std::string& message) {
    if (log) Engine::Log::error("{}", message);
}

// Written as a negated test because NaN fails every comparison and so lands here too; infinity
// passes it and needs the isfinite check. The message is built before v is overwritten, so the log
// shows the rejected value.
void nonNegative(float& v, const char* name, bool log) {
    if (!(v >= 0) || !std::isfinite(v)) {
        report(log, fmt::format("GameSettings.{} = {} is not a duration; using 0", name, v));
        v = 0;
    }
}
} // namespace

ShopperTuning ShopperTuning::Checked(ShopperTuning t, bool log) {
    if (t.moneyAmountPerObject <= 0) {
        report(log, fmt::format("Level.moneyAmountPerObject = {} is not a positive bill value; using 1", t.moneyAmountPerObject));
        t.moneyAmountPerObject = 1;
    }
    nonNegative(t.autoCustomersWaitTime, "autoCustomersWaitTime", log);
    nonNegative(t.autoCustomersWaitTimeBeforeLeave, "autoCustomersWaitTimeBeforeLeave", log);
    nonNegative(t.takeItemsCooldown, "takeItemsCooldown", log);
    nonNegative(t.moneyMinTime, "moneyMinTime", log);
    nonNegative(t.moneyMaxTime, "moneyMaxTime", log);
    // Equal bounds are rejected as well, because the span between them must not be zero: 5 and 5
    // become 5 and 6.
    if (t.moneyForMaxTime <= t.moneyForMinTime) {
        report(log, fmt::format("GameSettings.moneyForMaxTime = {} must be above moneyForMinTime = {}; using {}", t.moneyForMaxTime,
                                t.moneyForMinTime, t.moneyForMinTime + 1));
        t.moneyForMaxTime = t.moneyForMinTime + 1;
    }
    if (!(t.spawnRateIncrease > 0) || !std::isfinite(t.spawnRateIncrease)) {
        report(log, fmt::format("GameSettings.customersSpawnRateIncreaseWhenAllRacksUnlocked = {} is not a positive factor; using 1",
                                t.spawnRateIncrease));
        t.spawnRateIncrease = 1;
    }
    return t;
}

ShopperTuning ShopperTuning::Current() {
    ShopperTuning t;
    auto* s = Settings::GameSettings::Instance();
    auto* level = Level::Instance();
    if (s) {
        t.autoCustomersWaitTime = s->autoCustomersWaitTime;
        t.autoCustomersWaitTimeBeforeLeave = s->autoCustomersWaitTimeBeforeLeave;
        t.takeItemsCooldown = s->takeItemsCooldown;
        t.moneyForMinTime = s->moneyForMinTime;
        t.moneyForMaxTime = s->moneyForMaxTime;
        t.moneyMinTime = s->moneyMinTime;
        t.moneyMaxTime = s->moneyMaxTime;
        t.spawnRateIncrease = s->customersSpawnRateIncreaseWhenAllRacksUnlocked;
        t.autoCustomers = s->autoCustomers;
    }
    if (level) t.moneyAmountPerObject = level->moneyAmountPerObject;
    static const void* lastSettings = nullptr;
    // By lifeline, not address: a later store may be built where the last one stood.
    static std::weak_ptr<Engine::Lifeline> lastLevel;
    static ShopperTuning lastRaw;
    static bool first = true;
    // This must run before the statics below are overwritten. It compares raw values, since
    // corrected ones would hide a change from one bad value to another: -1 and -2 both end up as
    // 0.
    const bool fresh = first || s != lastSettings || (level ? lastLevel.lock() != level->lifeline() : !lastLevel.expired()) || !(t == lastRaw);
    first = false;
    lastSettings = s;
    lastLevel = level ? std::weak_ptr<Engine::Lifeline>(level->lifeline()) : std::weak_ptr<Engine::Lifeline>();
    lastRaw = t;
    if (fresh && !s) Engine::Log::error("ShopperTuning: GameSettings missing; shoppers use built-in values");
    return Checked(t, fresh);
}

} // namespace Brindlex::Gameplay
