/*
 * Turns a base amount into the current store's amount, choosing between the price factor and the
 * power of ten by whether the map mode is on.
 */
#include "money/MoneyModifier.h"

#include <cmath>

#include "platform/core/Numbers.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"

namespace Brindlex::Gameplay {

int64_t MoneyModifier::ModifyValue(int64_t rawValue) {
    const auto& meta = System::Progression::MetaLayerHooks::Current();
    if (meta.IsMetaOn()) return ModifyValueForMeta(rawValue, meta.PriceIncreaseFactor());
    return ModifyValueForLevel(rawValue, System::PlayerPrefsHolder::GetIntKey(System::PlayerPrefsType::Level));
}

int64_t MoneyModifier::ModifyValueForLevel(int64_t rawValue, int level) {
    // volatile keeps each step a real float (no wider intermediate).
    volatile float factor = static_cast<float>(std::pow(10.0, static_cast<double>(level)));
    // A float holds whole numbers exactly only up to 2^24, so 16777217 becomes 16777216 here. At
    // level 2 a raw 150 gives 15000.
    volatile float raw = static_cast<float>(rawValue);
    volatile float product = factor * raw;
    return Engine::Money::fromDouble(static_cast<double>(product));
}

int64_t MoneyModifier::ModifyValueForMeta(int64_t rawValue, double priceIncreaseFactor) {
    volatile float raw = static_cast<float>(rawValue);
    // Only the raw amount passes through float; the product stays double. 25 times 1.5 is 37.5,
    // which becomes 37.
    double product = static_cast<double>(raw) * priceIncreaseFactor;
    return Engine::Money::fromDouble(product);
}

} // namespace Brindlex::Gameplay
