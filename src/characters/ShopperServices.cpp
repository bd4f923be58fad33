/*
 * Supplies what shoppers and robbers need to know about upgrades, income, remote switches and the
 * round. Grade and table lookups prefer a value set on this object, then ask the progress manager,
 * and end with 0 or null. Of builds a world's services on first use, fills in default hooks and
 * returns the same object afterwards.
 */
#include "characters/ShopperServices.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "money/MoneyModifier.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"
#include "frame/GameState.h"
#include "services/RemoteConfigLoader.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay {

int ShopperServices::CurrentGrade(UpgradeType type) const {
    if (currentGrade) return currentGrade(type);
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) return progress->GetGradeOfUpgradeType(type);
    return 0;
}

const Settings::LevelUpgrades* ShopperServices::Upgrades() const {
    if (upgrades) return upgrades.get();
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) return progress->LevelUpgrades();
    return nullptr;
}

float ShopperServices::GradeValue(UpgradeType type) const {
    const auto* table = Upgrades();
    // Without a table each upgrade is worth 0, so a robber's bag has a base worth of 0 as well.
    if (!table) return 0;
    try {
        // An exception from the lookup, such as for a missing ladder, is logged and turned into 0,
        // so one incomplete table does not stop the caller.
        return table->GetValueGrade(type, CurrentGrade(type)).Value();
    } catch (const std::exception& e) {
        Engine::Log::error("ShopperServices: no {} ladder in the store's upgrades ({})", System::Progression::UpgradeTypeName(type), e.what());
        return 0;
    }
}

ShopperServices& ShopperServices::Of(Engine::World& world) {
    if (auto* s = world.service<ShopperServices>()) return *s;
    auto services = std::make_shared<ShopperServices>();
    services->modifyValue = [](int64_t v) { return MoneyModifier::ModifyValue(v); };
    // The world owns these services: the reference outlives every call.
    services->metaIncome = [&world] { return System::Progression::MetaLayerHooks::Of(world).IsMetaOn(); };
    // Read when the feature starts, as every remote switch is.
    services->remoteRobber = [] { return System::RemoteConfigLoader::RemoteConfigSettings.robber; };
    // Reads the setting on each call instead of copying it now, so a configuration loaded later
    // still counts.
    services->remoteKaren = [] { return System::RemoteConfigLoader::RemoteConfigSettings.karen; };
    services->roundInProgress = [] {
        // The game state decides when there is one; otherwise the shop does. With neither, the
        // round counts as in progress.
        if (auto* state = GameState::Instance()) return state->State() == RoundState::InProgress;
        auto* shop = Shop::Instance();
        return !shop || shop->RoundInProgress();
    };
    return world.setService(services);
}

} // namespace Brindlex::Gameplay
