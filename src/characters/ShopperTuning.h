#pragma once
// The content numbers shoppers and the desk divide by or wait on, read from
// GameSettings and the store's Level and checked once: a value out of range is
// logged with the safe value used instead, so no visit divides by zero or waits
// a negative time.
#include <cstdint>

namespace Brindlex::Gameplay {

struct ShopperTuning {
    int64_t moneyAmountPerObject = 10;  // currency units per bill, > 0
    float autoCustomersWaitTime = 0;    // s at the rack before taking, >= 0
    float autoCustomersWaitTimeBeforeLeave = 0;  // s after taking, >= 0
    float takeItemsCooldown = 0;        // s between goods, >= 0
    int moneyForMinTime = 0;            // bills at which paying takes moneyMinTime
    int moneyForMaxTime = 1;            // bills at which paying takes moneyMaxTime, > moneyForMinTime
    float moneyMinTime = 0;             // s, >= 0
    float moneyMaxTime = 0;             // s, >= 0
    float spawnRateIncrease = 1;        // customersSpawnRateIncreaseWhenAllRacksUnlocked, > 0
    bool autoCustomers = false;

    bool operator==(const ShopperTuning&) const = default;

    // The checked values of the current settings; problems are logged when these
    // settings are first read (a new record, store or value), not at every visit.
    static ShopperTuning Current();
    // Checks raw values; problems go to the log. Exposed for tests.
    static ShopperTuning Checked(ShopperTuning raw, bool log);
};

} // namespace Brindlex::Gameplay
