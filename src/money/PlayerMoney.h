#pragma once
// The player's money wallet (on the player character). Every change is saved
// (save soon) and told to the HUD counter through onBalanceChanged.
#include <cstdint>

#include "money/Wallet.h"
#include "money/WalletUpdate.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerMoney : public Engine::Component {
public:
    int64_t Money() const { return wallet_.balance(); }
    // Income; the counter counts up after `delay` seconds. Saturates at the largest balance.
    void AddMoney(int64_t value, float delay);
    // Callers check the balance first; the wallet only keeps it at 0 or above.
    void SpendMoney(int64_t value);

    // The HUD counter (and the collect sound) listen here.
    Engine::Event<const WalletUpdate&> onBalanceChanged;
    // Raised at start when the carried bill stack should be built for the saved balance.
    Engine::Event<> onMoneyStackRequested;

    void Start() override;

private:
    void publish(float delay, bool instant, bool collectSound);
    Wallet wallet_;
};

} // namespace Brindlex::Gameplay
