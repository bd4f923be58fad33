#pragma once
// How much a served shopper pays and how fast the bills leave its hands.
#include <cstdint>
#include <functional>

#include "characters/ShopperTuning.h"

namespace Brindlex::Gameplay {

struct CustomerPayment {
    struct Input {
        float cashGradeValue = 0;       // CustomersCash ladder value at its grade
        std::function<int64_t(int64_t)> modifyValue;  // MoneyModifier.ModifyValue; identity when empty
        float moneyAmountMultiplier = 1;  // booster; cut to a whole number before it multiplies
        int64_t moneyAmountPerObject = 1;  // P, the worth of one bill
        int bagsInHand = 0;              // B
        bool metaIncome = false;         // Meta or MetaNoGoldBars
        double incomeDecreaseFactor = 1;
    };

    int64_t valuePerBag = 0;  // V
    int64_t bills = 0;        // n
    float spreadSeconds = 0;  // t: all n bills leave within it
    float interval = 0;       // t / n, 0 when nothing is paid

    static CustomerPayment Compute(const Input& in, const ShopperTuning& tuning);
};

} // namespace Brindlex::Gameplay
