/*
 * Binds the shared wallet logic to money: loading reads the progress record, saving goes through
 * the progress manager, and a setting of its own decides whether the carried stack is shown.
 */
#include "money/PlayerMoney.h"

#include "frame/GameSettings.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerMoney)

using System::Progression::PlayerProgressManager;

int64_t PlayerMoney::SavedBalance(const PlayerProgressManager& manager) const { return manager.progress().Money; }
void PlayerMoney::SaveBalance(PlayerProgressManager& manager, int64_t balance) const { manager.SaveMoney(balance); }
bool PlayerMoney::StackShown(const Settings::GameSettings& settings) const { return settings.MoneyStack(); }

} // namespace Brindlex::Gameplay
