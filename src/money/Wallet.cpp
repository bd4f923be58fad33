#include "money/Wallet.h"

#include "platform/core/Numbers.h"

namespace Brindlex::Gameplay {

bool Wallet::Add(int64_t value) {
    int64_t sum;
    if (__builtin_add_overflow(balance_, value, &sum)) {
        // Only a positive value can overflow a balance that is never negative.
        balance_ = Engine::Money::kMax;
        return true;
    }
    balance_ = sum < 0 ? 0 : sum;
    return false;
}

void Wallet::Spend(int64_t value) {
    int64_t rest;
    if (__builtin_sub_overflow(balance_, value, &rest) || rest < 0) rest = 0;
    balance_ = rest;
}

} // namespace Brindlex::Gameplay
