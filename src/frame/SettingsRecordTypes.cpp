// Every settings record the content folder ships, registered by name so content
// checks (and tools) can read any Settings/ file into its own type.
#include "frame/GameSettings.h"
#include "frame/GeneralSettings.h"
#include "frame/LevelsSettings.h"
#include "platform/core/Registry.h"
#include "platform/sdk/PelmoraSettings.h"
#include "progression/LevelUpgrades.h"
#include "progression/UpgradesSettings.h"
#include "services/ScriptableRemoteSettingsConfig.h"

BOUTIQUE_RECORD(Brindlex::Settings::GameSettings)
BOUTIQUE_RECORD(Brindlex::Settings::GeneralSettings)
BOUTIQUE_RECORD(Brindlex::Settings::LevelsSettings)
BOUTIQUE_RECORD(Brindlex::Settings::UpgradesSettings)
BOUTIQUE_RECORD(Brindlex::Settings::LevelUpgrades)
BOUTIQUE_RECORD(Engine::PelmoraSettings)
BOUTIQUE_RECORD(Quillo::Configs::ScriptableRemoteSettingsConfig)
