#pragma once
// The balance rules both wallets share: never below 0, saturating at the
// largest int64 instead of wrapping.
#include <cstdint>

#include "money/WalletUpdate.h"
#include "platform/core/Event.h"

namespace Brindlex::Gameplay {

class Wallet {
public:
    int64_t balance() const { return balance_; }
    // What came in and went out over the wallet's life, as the balance actually
    // moved (a saturated income or an overdrawn spend counts what changed); a
    // loaded balance is neither. The run books read these.
    int64_t received() const { return received_; }
    int64_t spent() const { return spent_; }

    // Income (a negative value lowers the balance, down to 0). Returns true
    // when the result saturated at the largest balance.
    bool Add(int64_t value);
    // Spending more than the balance leaves 0.
    void Spend(int64_t value);
    // A loaded balance; a negative one reads as 0.
    void Set(int64_t value) { balance_ = value < 0 ? 0 : value; }

private:
    void Count(int64_t before);

    int64_t balance_ = 0;
    int64_t received_ = 0;
    int64_t spent_ = 0;
};

} // namespace Brindlex::Gameplay
