/*
 * Gives the shared wallet its money form: the public calls forward to the base class's protected
 * balance methods, and the private overrides tell that class where the balance is kept.
 */
#pragma once
// The player's money wallet (on the player character).
#include <cstdint>

#include "money/PlayerWallet.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerMoney : public PlayerWallet {
public:
    int64_t Money() const { return Balance(); }
    void AddMoney(int64_t value, float delay) { Add(value, delay); }
    // Compare with Money() first: a spend of 50 from 30 leaves 0, with no error.
    void SpendMoney(int64_t value) { Spend(value); }

private:
    const char* KindName() const override { return "PlayerMoney"; }
    int64_t SavedBalance(const System::Progression::PlayerProgressManager& manager) const override;
    void SaveBalance(System::Progression::PlayerProgressManager& manager, int64_t balance) const override;
    bool StackShown(const Settings::GameSettings& settings) const override;
};

} // namespace Brindlex::Gameplay
