#pragma once
// Scales the base amounts written in the settings (prices, payments, rewards)
// to the current store. The arithmetic is single precision on purpose: the
// economy was tuned with it, and the rounding is part of the prices players see.
#include <cstdint>

namespace Brindlex::Gameplay {

class MoneyModifier {
public:
    MoneyModifier() = delete;

    // With the map mode on (the current world's map layer hooks): raw (through
    // single precision) times the meta loader's price factor. Otherwise raw times 10^Level, all in single
    // precision. Truncated toward zero; results beyond the int64 range saturate.
    static int64_t ModifyValue(int64_t rawValue);


    // The two rules with their inputs given (what ModifyValue reads from the game).
    static int64_t ModifyValueForLevel(int64_t rawValue, int level);
    static int64_t ModifyValueForMeta(int64_t rawValue, double priceIncreaseFactor);
};

} // namespace Brindlex::Gameplay
