#pragma once
// What a wallet tells its HUD counter after a change.
#include <cstdint>

namespace Brindlex::Gameplay {

struct WalletUpdate {
    int64_t balance = 0;
    float delay = 0;           // seconds before the counter starts counting up
    bool instant = false;      // show the balance at once (set when income saturated)
    bool collectSound = false; // an income: play the collect-money sound
};

} // namespace Brindlex::Gameplay
