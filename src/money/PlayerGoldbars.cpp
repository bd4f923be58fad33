/*
 * Binds the shared wallet logic to gold bars: the balance is read from the loaded progress and
 * handed back to the progress manager, and the settings decide whether a carried stack is shown.
 */
#include "money/PlayerGoldbars.h"

#include "frame/GameSettings.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerGoldbars)

using System::Progression::PlayerProgressManager;

int64_t PlayerGoldbars::SavedBalance(const PlayerProgressManager& manager) const { return manager.progress().GoldBars; }
void PlayerGoldbars::SaveBalance(PlayerProgressManager& manager, int64_t balance) const { manager.SaveGoldbars(balance); }
bool PlayerGoldbars::StackShown(const Settings::GameSettings& settings) const { return settings.GoldbarsStack(); }

} // namespace Brindlex::Gameplay
