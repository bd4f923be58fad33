#pragma once
// The loaded store: its own economy (money per bill object, upgrade table),
// materials of the bags and the printed goods, and the labels on its exits to
// the map.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/Registry.h"
#include "platform/ui/WorldLabel.h"
#include "progression/LevelUpgrades.h"

namespace Brindlex::Gameplay {

class Level : public Brindlex::Utilities::Singleton<Level> {
public:
    static constexpr float kGateLabelDelay = 0.5f;  // real seconds before the exits read "MAP"
    static constexpr const char* kGateLabelText = "MAP";

    // The store's upgrade table, by content path ("Settings/LevelUpgrades/Level1").
    std::string levelUpgrades;
    // Materials, textures and sprites are named by their content paths.
    std::string bagsMaterial;
    int64_t moneyAmountPerObject = 10;  // money value of one bill object
    bool drawingEnabled = false;
    std::string itemsMaterial;
    std::string defaultItemsTexture;
    std::string item;
    std::string itemFrame;
    std::vector<Engine::Ref<Engine::WorldLabel>> listOfGateNames;  // labels on the exits to the map
    Engine::Ref<Engine::GameObject> comingSoonCollider;            // blocker hidden at start

    // The store's upgrade table in force (the one from the map's meta loader in map mode).
    const Settings::LevelUpgrades* Upgrades() const { return upgrades_.get(); }
    const std::string& BagsMaterial() const { return bagsMaterial; }
    int64_t MoneyAmountPerObject() const { return moneyAmountPerObject; }
    bool DrawingEnabled() const { return drawingEnabled; }
    const std::string& ItemsMaterial() const { return itemsMaterial; }
    const std::string& DefaultItemsTexture() const { return defaultItemsTexture; }
    const std::string& Item() const { return item; }
    const std::string& ItemFrame() const { return itemFrame; }

    // The print file of a store: "<data>/DrawTextures/Level_<n>.png", n = saved level + 1.
    static std::string DrawTexturePath(int savedLevel);

    // Where the overworld's meta loader plugs in: the economy of the store
    // building the player is in. An empty entry keeps the scene's own value.
    // One per world (the loader plugs into the world it runs in).
    struct MetaSource {
        std::function<int64_t()> moneyAmountPerObject;        // map mode
        std::function<int64_t()> actualMoneyAmountPerObject;  // without map mode
        std::function<std::shared_ptr<const Settings::LevelUpgrades>()> levelUpgrades;
        static MetaSource& Of(Engine::World& world);
    };

    void Awake() override;
    void Start() override;

    static void Fields(Engine::FieldList<Level>& f) {
        Singleton<Level>::Fields(f);
        f("levelUpgrades", &Level::levelUpgrades)("bagsMaterial", &Level::bagsMaterial)
         ("moneyAmountPerObject", &Level::moneyAmountPerObject)
         ("drawingEnabled", &Level::drawingEnabled)("itemsMaterial", &Level::itemsMaterial)
         ("defaultItemsTexture", &Level::defaultItemsTexture)("item", &Level::item)("itemFrame", &Level::itemFrame)
         ("listOfGateNames", &Level::listOfGateNames)("comingSoonCollider", &Level::comingSoonCollider);
    }

private:
    void TakeEconomyFromMetaLoader();
    void HandUpgradesToProgress();
    Engine::Sequence LabelGates();
    std::shared_ptr<const Settings::LevelUpgrades> upgrades_;
};

} // namespace Brindlex::Gameplay
