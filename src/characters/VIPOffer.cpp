#include "characters/VIPOffer.h"

#include <cmath>

#include "platform/core/Numbers.h"

namespace Brindlex::Gameplay {

VIPOffer VIPOffer::Compute(int64_t moneyToGive, int64_t goldToGive, bool metaNoGoldBars, bool meta, int unlockedShops) {
    VIPOffer o{moneyToGive, goldToGive};
    if (metaNoGoldBars) {
        o.gold = 0;
    } else if (!meta) {
        // Worked out in single precision as the offer always was; only the
        // conversion back to money is guarded.
        const float scaled = std::pow(10.0f, static_cast<float>(unlockedShops - 1)) * static_cast<float>(moneyToGive);
        o.money = std::isfinite(scaled) ? Engine::Money::fromDouble(std::trunc(static_cast<double>(scaled)))
                                        : (scaled > 0 ? INT64_MAX : (scaled < 0 ? INT64_MIN : 0));
        o.gold = 0;
    }
    return o;
}

} // namespace Brindlex::Gameplay
