#pragma once
// What completing a buildable means. The numbers are stored by content and must
// not move; the first name keeps its historical spelling, which scenes use.
#include <cstdint>

#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

enum class BuildableType : int32_t { DefualtBuildable = 0, ShopNewArea = 1, ShopStock = 2, MapShopBuilding = 3, Statue = 4 };

} // namespace Brindlex::Gameplay

BOUTIQUE_ENUM_NAMES(Brindlex::Gameplay::BuildableType, {{"DefualtBuildable", Brindlex::Gameplay::BuildableType::DefualtBuildable},
                                                        {"ShopNewArea", Brindlex::Gameplay::BuildableType::ShopNewArea},
                                                        {"ShopStock", Brindlex::Gameplay::BuildableType::ShopStock},
                                                        {"MapShopBuilding", Brindlex::Gameplay::BuildableType::MapShopBuilding},
                                                        {"Statue", Brindlex::Gameplay::BuildableType::Statue}})
