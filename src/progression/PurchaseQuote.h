#pragma once
// What a purchase would do if it ran now, as its query answers it. The menus show
// it, the bot plans with it and Execute charges exactly it, so a price shown is
// the price paid.
#include <cstdint>

#include "money/CURRENCY_TYPE.h"

namespace Brindlex::System::Progression {

struct PurchaseQuote {
    int64_t price = 0;  // what running it takes from the wallet (after the store's scaling)
    Gameplay::CURRENCY_TYPE currency = Gameplay::CURRENCY_TYPE::NORMAL_CURRENCY;
    bool maxed = false;       // nothing left to buy: a finished build, a top grade
    bool needsVideo = false;  // granted only after a rewarded video watched to the end
    bool paysPrice = true;    // the price is charged (a plain video offer charges nothing)
    bool affordable = false;  // it may run now: not maxed, and the wallet covers the
                              // price (a free video offer: a video is ready to show)

    bool CanExecute() const { return !maxed && affordable; }
    bool operator==(const PurchaseQuote&) const = default;
};

} // namespace Brindlex::System::Progression
