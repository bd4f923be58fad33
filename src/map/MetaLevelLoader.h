#pragma once
// Carries the economy of the store building the player walks into from the map
// to the store scene: it is kept across scene loads (the first one registers and
// stays, a later one removes itself) and answers the store's Level, the level
// loader, the money modifier and the shoppers' payments through their plug-in
// points. Until a building has handed its values over, it answers nothing, so a
// store opened without the map keeps its scene's own economy and the store of
// the saved level.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "progression/LevelUpgrades.h"

namespace Brindlex::Settings {
class LevelsSettings;
}

namespace Brindlex::Gameplay {

class BuildingManager;

class MetaLevelLoader : public Engine::Component {
public:
    int64_t MoneyAmountPerObject = 10;        // bill value in the experience cohorts
    int64_t ActualMoneyAmountPerObject = 10;  // bill value in the other cohorts
    double PriceIncreaseFactor = 1;
    double IncomeDecreaseFactor = 1;
    int32_t LevelPrefabNumber = 1;
    std::string LevelUpgradSOS;               // content path of the store's upgrade table
    std::string saleText;                     // the sale tag's text, "50% OFF"

    static MetaLevelLoader* Instance();
    // True once a building has handed its store over.
    bool HasStore() const { return hasStore_; }
    // The upgrade table named by LevelUpgradSOS, loaded once per name.
    std::shared_ptr<const Settings::LevelUpgrades> Upgrades();
    // Takes the values a building hands over as the player walks in.
    void TakeStoreFrom(const BuildingManager& building, bool metaOn);

    void Awake() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<MetaLevelLoader>& f) {
        f("MoneyAmountPerObject", &MetaLevelLoader::MoneyAmountPerObject)
         ("ActualMoneyAmountPerObject", &MetaLevelLoader::ActualMoneyAmountPerObject)
         ("PriceIncreaseFactor", &MetaLevelLoader::PriceIncreaseFactor)
         ("IncomeDecreaseFactor", &MetaLevelLoader::IncomeDecreaseFactor)
         ("LevelPrefabNumber", &MetaLevelLoader::LevelPrefabNumber)
         ("LevelUpgradSOS", &MetaLevelLoader::LevelUpgradSOS);
    }

private:
    void PlugIn();
    void Unplug();
    bool hasStore_ = false;
    std::string loadedUpgradesPath_;
    std::shared_ptr<const Settings::LevelUpgrades> upgrades_;
};

} // namespace Brindlex::Gameplay
