#pragma once
// The loaded store: its own economy (money per bill object), materials of the
// bags and the printed goods, and the labels on its exits to the map.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class Level : public Brindlex::Utilities::Singleton<Level> {
public:
    // Materials, textures and sprites are named by their content paths.
    std::string bagsMaterial;
    int64_t moneyAmountPerObject = 10;  // money value of one bill object
    bool drawingEnabled = false;
    std::string itemsMaterial;
    std::string defaultItemsTexture;
    std::string item;
    std::string itemFrame;
    std::vector<Engine::Ref<Engine::GameObject>> listOfGateNames;  // labels on the exits to the map
    Engine::Ref<Engine::GameObject> comingSoonCollider;            // blocker hidden at start

    const std::string& BagsMaterial() const { return bagsMaterial; }
    int64_t MoneyAmountPerObject() const { return moneyAmountPerObject; }
    bool DrawingEnabled() const { return drawingEnabled; }
    const std::string& ItemsMaterial() const { return itemsMaterial; }
    const std::string& DefaultItemsTexture() const { return defaultItemsTexture; }
    const std::string& Item() const { return item; }
    const std::string& ItemFrame() const { return itemFrame; }

    // The print file of a store: "<data>/DrawTextures/Level_<n>.png", n = saved level + 1.
    static std::string DrawTexturePath(int savedLevel);

    void Awake() override;
    void Start() override;

    static void Fields(Engine::FieldList<Level>& f) {
        Singleton<Level>::Fields(f);
        f("bagsMaterial", &Level::bagsMaterial)("moneyAmountPerObject", &Level::moneyAmountPerObject)
         ("drawingEnabled", &Level::drawingEnabled)("itemsMaterial", &Level::itemsMaterial)
         ("defaultItemsTexture", &Level::defaultItemsTexture)("item", &Level::item)("itemFrame", &Level::itemFrame)
         ("listOfGateNames", &Level::listOfGateNames)("comingSoonCollider", &Level::comingSoonCollider);
    }
};

} // namespace Brindlex::Gameplay
