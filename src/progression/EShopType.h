#pragma once
// Which menu an upgrade station opens. The numbers are stored by content.
#include <cstdint>

#include "platform/core/Registry.h"

namespace Brindlex::System::Progression {

enum class EShopType : int32_t {
    UPGRADE = 0,          // the player-and-staff menu
    CUSTOMERUPGRADE = 1,  // the customers menu
    OFFLINEEARNINGS = 2,  // the offline-earnings menu
};

} // namespace Brindlex::System::Progression

BOUTIQUE_ENUM_NAMES(Brindlex::System::Progression::EShopType,
                    {{"UPGRADE", Brindlex::System::Progression::EShopType::UPGRADE},
                     {"CUSTOMERUPGRADE", Brindlex::System::Progression::EShopType::CUSTOMERUPGRADE},
                     {"OFFLINEEARNINGS", Brindlex::System::Progression::EShopType::OFFLINEEARNINGS}})
