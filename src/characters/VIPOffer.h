#pragma once
// What the VIP visitor on the map offers for a rewarded video. With the map's
// gold-bar mode off the offer is money only; with it on, the visitor's own money
// and gold bars; otherwise the money grows tenfold with every store unlocked
// after the first. A huge offer saturates at the largest amount instead of
// wrapping round to a negative one.
#include <cstdint>

namespace Brindlex::Gameplay {

struct VIPOffer {
    int64_t money = 0;
    int64_t gold = 0;

    static VIPOffer Compute(int64_t moneyToGive, int64_t goldToGive, bool metaNoGoldBars, bool meta, int unlockedShops);
};

} // namespace Brindlex::Gameplay
