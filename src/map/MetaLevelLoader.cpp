#include "map/MetaLevelLoader.h"

#include "characters/ShopperServices.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "frame/SingletonRegistry.h"
#include "map/BuildingManager.h"
#include "platform/core/World.h"
#include "progression/MetaLayerHooks.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(MetaLevelLoader)

using Brindlex::Utilities::SingletonRegistry;

MetaLevelLoader* MetaLevelLoader::Instance() {
    auto* registry = SingletonRegistry::Current();
    return registry ? registry->Get<MetaLevelLoader>() : nullptr;
}

void MetaLevelLoader::Awake() {
    auto& registry = SingletonRegistry::Of(world());
    if (auto* first = registry.Get<MetaLevelLoader>(); first && first != this) {
        // The map scene places one every time it opens; the one that came first
        // holds the store the player walked into.
        world().DestroyImmediate(&gameObject());
        return;
    }
    registry.Put(this);
    world().DontDestroyOnLoad(&gameObject());
}

void MetaLevelLoader::OnDestroy() {
    auto& registry = SingletonRegistry::Of(world());
    if (registry.Get<MetaLevelLoader>() != this) return;
    registry.Put<MetaLevelLoader>(nullptr);
    if (hasStore_) Unplug();
}

std::shared_ptr<const Settings::LevelUpgrades> MetaLevelLoader::Upgrades() {
    if (LevelUpgradSOS.empty()) return nullptr;
    if (loadedUpgradesPath_ != LevelUpgradSOS) {
        upgrades_ = Settings::LevelUpgrades::Load(LevelUpgradSOS);
        loadedUpgradesPath_ = LevelUpgradSOS;
    }
    return upgrades_;
}

void MetaLevelLoader::TakeStoreFrom(const BuildingManager& building, bool metaOn) {
    LevelPrefabNumber = building.LevelPrefabNumber;
    MoneyAmountPerObject = building.MoneyAmountPerObject;
    ActualMoneyAmountPerObject = building.ActualMoneyAmountPerObject;
    if (metaOn) {
        LevelUpgradSOS = building.levelUpgradeSOS;
        saleText = building.SaleText();
    }
    PriceIncreaseFactor = building.PriceIncreaseFactor;
    IncomeDecreaseFactor = building.incomeDecreasefactor;
    if (!hasStore_) PlugIn();
    hasStore_ = true;
}

void MetaLevelLoader::PlugIn() {
    // Plugged in only once a building has handed its store over: before that the
    // store keeps its scene's own economy and the loader the saved level number.
    // Every answer reads this loader through a handle, as the world's plug-in
    // points outlive it when a test or a restart takes it down.
    Engine::Ref<MetaLevelLoader> self(this);
    auto& level = Level::MetaSource::Of(world());
    level.moneyAmountPerObject = [self] { auto* l = self.get(); return l ? l->MoneyAmountPerObject : int64_t{10}; };
    level.actualMoneyAmountPerObject = [self] { auto* l = self.get(); return l ? l->ActualMoneyAmountPerObject : int64_t{10}; };
    level.levelUpgrades = [self]() -> std::shared_ptr<const Settings::LevelUpgrades> {
        auto* l = self.get();
        return l ? l->Upgrades() : nullptr;
    };
    auto& loader = LevelLoader::MetaSource::Of(world());
    loader.levelPrefabNumber = [self] { auto* l = self.get(); return l ? l->LevelPrefabNumber : 1; };
    System::Progression::MetaLayerHooks::Of(world()).priceIncreaseFactor = [self] {
        auto* l = self.get();
        return l ? l->PriceIncreaseFactor : 1.0;
    };
    ShopperServices::Of(world()).incomeDecreaseFactor = [self] { auto* l = self.get(); return l ? l->IncomeDecreaseFactor : 1.0; };
}

void MetaLevelLoader::Unplug() {
    auto& level = Level::MetaSource::Of(world());
    level.moneyAmountPerObject = nullptr;
    level.actualMoneyAmountPerObject = nullptr;
    level.levelUpgrades = nullptr;
    LevelLoader::MetaSource::Of(world()).levelPrefabNumber = nullptr;
    System::Progression::MetaLayerHooks::Of(world()).priceIncreaseFactor = nullptr;
    ShopperServices::Of(world()).incomeDecreaseFactor = [] { return 1.0; };
}

} // namespace Brindlex::Gameplay
