#pragma once
// Experience amounts: per completed build by its type, per bulk of served
// shoppers and of goods put on racks, and per served VIP. Loaded once from
// content/Settings/XPSettings.json.
#include <cstdint>

#include "frame/StaticSettingsAsset.h"
#include "platform/core/Registry.h"
#include "store/BuildableType.h"

namespace Brindlex::Settings {

class XPSettings : public Brindlex::Utilities::StaticSettingsAsset<XPSettings> {
public:
    int32_t DefualtBuildable = 1;
    int32_t ShopNewArea = 3;
    int32_t ShopStock = 2;
    int32_t MapShopBuilding = 5;
    int32_t customersBulkCount = 10;  // served shoppers per bulk award
    int32_t customersBulkXP = 1;
    int32_t vipCustomerXP = 2;        // per served VIP, at once
    int32_t rackItemBulkCount = 10;   // goods put on racks per bulk award
    int32_t rackItemBulkXP = 1;

    // The experience of a completed build of `type`; a statue pays its own amount elsewhere.
    int32_t ForBuildable(Gameplay::BuildableType type) const {
        switch (type) {
        case Gameplay::BuildableType::DefualtBuildable: return DefualtBuildable;
        case Gameplay::BuildableType::ShopNewArea: return ShopNewArea;
        case Gameplay::BuildableType::ShopStock: return ShopStock;
        case Gameplay::BuildableType::MapShopBuilding: return MapShopBuilding;
        default: return 0;
        }
    }

    static void Fields(Engine::FieldList<XPSettings>& f) {
        f("DefualtBuildable", &XPSettings::DefualtBuildable)("ShopNewArea", &XPSettings::ShopNewArea)("ShopStock", &XPSettings::ShopStock)
         ("MapShopBuilding", &XPSettings::MapShopBuilding)("customersBulkCount", &XPSettings::customersBulkCount)
         ("customersBulkXP", &XPSettings::customersBulkXP)("vipCustomerXP", &XPSettings::vipCustomerXP)
         ("rackItemBulkCount", &XPSettings::rackItemBulkCount)("rackItemBulkXP", &XPSettings::rackItemBulkXP);
    }
};

} // namespace Brindlex::Settings
