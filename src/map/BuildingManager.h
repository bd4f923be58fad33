#pragma once
// One store building (or statue) on the map: which store it opens and that
// store's economy, its buildables (the first decides what it is), where the
// player stands in front of it, and its look (grey until bought, in colour with
// a door once owned).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/WorldLabel.h"
#include "store/BuildableObject.h"

namespace Engine {
class MeshRenderer;
}

namespace Brindlex::Gameplay {

class BuildingManager : public Engine::Component {
public:
    std::string buildableSavedName = "ShopGate";  // the saved name of each of its buildables
    int32_t playerPrefLevelIndex = 0;             // the store level index it opens (`Level` preference)
    int32_t LevelPrefabNumber = 1;                // which "Level N" scene it loads
    int32_t numberOfAreas = 1;
    int32_t numberofUnlockedAreas = 1;
    int64_t MoneyAmountPerObject = 10;        // bill value in the store, experience cohorts
    int64_t ActualMoneyAmountPerObject = 10;  // bill value in the store, other cohorts
    int64_t UnlockMoneyAmountPerObject = 10;  // bill value once the store is left behind
    double incomeDecreasefactor = 1;          // on shoppers' payments in the store
    double UnlockIncomeDecreasefactor = 0.5;  // that factor once the store is left behind
    double PriceIncreaseFactor = 1;           // on the store's prices (experience cohorts)
    int32_t saleStringValue = 50;             // percent on the sale tag
    std::string levelUpgradeSOS;              // content path of the store's upgrade table
    std::vector<Engine::Ref<BuildableObject>> unlockableObjects;
    Engine::Ref<Engine::GameObject> characterSpawnPoint;
    Engine::Ref<Engine::GameObject> discountObject;
    Engine::Ref<Engine::WorldLabel> discountText;
    Engine::Ref<Engine::GameObject> ModelsParent;
    std::string shopUnlockedOrderKEY = "UnlockOrder";
    int32_t defualtUnlockOrder = 1;
    Engine::Ref<Engine::WorldLabel> areasUnlockedText;
    int32_t XPCount = 0;  // a statue's experience
    Engine::Ref<Engine::WorldLabel> XPCountText;
    Engine::Ref<Engine::GameObject> rewaredlabel;
    bool isForceUnlock = false;  // owned without paying (a player moved onto the map)
    Engine::Ref<Engine::WorldLabel> priceLabel;  // over the paying zone: what is still owed

    BuildableType Kind() const;
    BuildableObject* FirstBuildable() const;
    bool IsGrey() const { return grey_; }
    bool IsLeftBehind() const { return leftBehind_; }
    // "50% OFF" for the default value.
    std::string SaleText() const;
    // The point in front of the building, at the given height.
    Engine::Vector3 SpawnPosition(float height) const;

    void Initiatlize();
    void UpdateAreasAndDiscount();
    void UpdateUnlockOrder();
    void EnterBuilding();
    void GreyscaleBuilding(bool grey);
    void GiveStatueReward();

    void Update() override;

    static void Fields(Engine::FieldList<BuildingManager>& f);

private:
    void BuildMaterialSets();
    void ListenToBuildables();
    static bool AlreadyBuilt(const std::string& name);

    struct Look {
        Engine::Ref<Engine::MeshRenderer> renderer;
        Engine::Color colour;
        std::string texture;
        Engine::Color grey;
    };
    std::vector<Look> looks_;
    bool grey_ = false;
    bool leftBehind_ = false;
    bool listening_ = false;
};

} // namespace Brindlex::Gameplay
