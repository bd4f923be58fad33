/*
 * Gives the shared wallet its gold bar form: the public calls forward to the base class's
 * protected balance methods, and the private overrides tell that class where the balance is kept.
 */
#pragma once
// The player's goldbars wallet (on the player character).
#include <cstdint>

#include "money/PlayerWallet.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerGoldbars : public PlayerWallet {
public:
    int64_t Goldbars() const { return Balance(); }
    void AddGoldbars(int64_t value, float delay) { Add(value, delay); }
    // Compare with Goldbars() first: overspending leaves 0 and reports nothing.
    void SpendGoldbars(int64_t value) { Spend(value); }

private:
    const char* KindName() const override { return "PlayerGoldbars"; }
    int64_t SavedBalance(const System::Progression::PlayerProgressManager& manager) const override;
    void SaveBalance(System::Progression::PlayerProgressManager& manager, int64_t balance) const override;
    bool StackShown(const Settings::GameSettings& settings) const override;
};

} // namespace Brindlex::Gameplay
