/*
 * Works out how many bills a shopper pays and how far apart they are sent, from its bags, the
 * upgrade values and the tuning.
 */
#include "characters/CustomerPayment.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Numbers.h"

namespace Brindlex::Gameplay {

CustomerPayment CustomerPayment::Compute(const Input& in, const ShopperTuning& tuning) {
    namespace M = Engine::Money;
    CustomerPayment out;
    // Fractions are cut before multiplying: cash 12.7 and multiplier 2.5 give 12 * 2 = 24 per bag
    // when there is no modifier.
    const int64_t base = M::fromDouble(std::trunc(static_cast<double>(in.cashGradeValue)));
    const int64_t scaled = in.modifyValue ? in.modifyValue(base) : base;
    const int64_t multiplier = M::fromDouble(std::trunc(static_cast<double>(in.moneyAmountMultiplier)));
    out.valuePerBag = M::mul(scaled, multiplier);

    // A bill worth nothing (bad content) pays nothing instead of dividing by zero.
    const int64_t perBill = in.moneyAmountPerObject;
    const int64_t bags = in.bagsInHand > 0 ? in.bagsInHand : 0;
    if (perBill > 0 && bags > 0) {
        if (!in.metaIncome) {
            // Whole bills are worked out per bag and then multiplied. The other branch rounds up
            // once over all bags: 24 per bag, factor 0.5, 10 per bill and 3 bags give 3.6, so 4
            // bills.
            out.bills = M::mul(bags, M::div(out.valuePerBag, perBill));
        } else {
            const double reduced = std::trunc(in.incomeDecreaseFactor * static_cast<double>(out.valuePerBag));
            const double exact = reduced / static_cast<double>(perBill) * static_cast<double>(bags);
            out.bills = M::fromDouble(std::ceil(static_cast<float>(exact)));
        }
        if (out.bills < 0) out.bills = 0;
    }

    // With limits 10 and 30, 20 bills land halfway between the two times. An empty or reversed
    // range becomes a plain step at the upper limit.
    const int span = tuning.moneyForMaxTime - tuning.moneyForMinTime;
    const float fraction = span > 0 ? Engine::Math::clamp01(static_cast<float>(out.bills - tuning.moneyForMinTime) / static_cast<float>(span))
                                    : (out.bills >= tuning.moneyForMaxTime ? 1.0f : 0.0f);
    out.spreadSeconds = Engine::Math::lerp(tuning.moneyMinTime, tuning.moneyMaxTime, fraction);
    out.interval = out.bills > 0 ? out.spreadSeconds / static_cast<float>(out.bills) : 0.0f;
    return out;
}

} // namespace Brindlex::Gameplay
