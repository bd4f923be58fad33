#pragma once
// A wallet on the player character (money, gold bars). Every change is saved
// (save soon) and told to the HUD counter through onBalanceChanged; the kinds
// differ only in where their balance is kept and which carried stack shows it.
#include <cstdint>

#include "money/Wallet.h"
#include "money/WalletUpdate.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Brindlex::Settings {
class GameSettings;
}
namespace Brindlex::System::Progression {
class PlayerProgressManager;
}

namespace Brindlex::Gameplay {

class PlayerWallet : public Engine::Component {
public:
    // The HUD counter (and the collect sound) listen here.
    Engine::Event<const WalletUpdate&> onBalanceChanged;
    // Raised at start when the carried stack should be built for the saved balance.
    Engine::Event<> onMoneyStackRequested;

    void Start() override;

    // Money in and out since the wallet started (not the loaded balance).
    int64_t TotalReceived() const { return wallet_.received(); }
    int64_t TotalSpent() const { return wallet_.spent(); }

protected:
    int64_t Balance() const { return wallet_.balance(); }
    // Income; the counter counts up after `delay` seconds. Saturates at the largest balance.
    void Add(int64_t value, float delay);
    // Callers check the balance first; the wallet only keeps it at 0 or above.
    void Spend(int64_t value);

private:
    virtual const char* KindName() const = 0;
    virtual int64_t SavedBalance(const System::Progression::PlayerProgressManager& manager) const = 0;
    virtual void SaveBalance(System::Progression::PlayerProgressManager& manager, int64_t balance) const = 0;
    virtual bool StackShown(const Settings::GameSettings& settings) const = 0;

    void Save();
    void publish(float delay, bool instant, bool collectSound);
    Wallet wallet_;
};

} // namespace Brindlex::Gameplay
