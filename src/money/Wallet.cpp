#include "money/Wallet.h"

#include "platform/core/Numbers.h"

namespace Brindlex::Gameplay {

void Wallet::Count(int64_t before) {
    // Both sides saturate: a counter at the top stays there rather than wrap.
    if (balance_ > before) {
        if (__builtin_add_overflow(received_, balance_ - before, &received_)) received_ = Engine::Money::kMax;
    } else if (balance_ < before) {
        if (__builtin_add_overflow(spent_, before - balance_, &spent_)) spent_ = Engine::Money::kMax;
    }
}

bool Wallet::Add(int64_t value) {
    const int64_t before = balance_;
    int64_t sum;
    if (__builtin_add_overflow(balance_, value, &sum)) {
        // Only a positive value can overflow a balance that is never negative.
        balance_ = Engine::Money::kMax;
        Count(before);
        return true;
    }
    balance_ = sum < 0 ? 0 : sum;
    Count(before);
    return false;
}

void Wallet::Spend(int64_t value) {
    const int64_t before = balance_;
    int64_t rest;
    if (__builtin_sub_overflow(balance_, value, &rest) || rest < 0) rest = 0;
    balance_ = rest;
    Count(before);
}

} // namespace Brindlex::Gameplay
