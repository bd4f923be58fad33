#pragma once
// The connectivity guard's remote item.
#include "platform/core/Registry.h"

namespace Quillo::Distribution {

class PlaneModeConfig {
public:
    bool PlaneModeEnabled = true;
    int AllowedGames = 1;  // games that may start offline before the gate applies
    bool InGamePopupEnabled = true;
    bool ShowNoAdsButton = true;
    float CheckConnectionInterval = 3;  // seconds between checks while online
    float AutoReconnectInterval = 1;    // seconds between checks while offline

    static void Fields(Engine::FieldList<PlaneModeConfig>& f) {
        using C = PlaneModeConfig;
        f("PlaneModeEnabled", &C::PlaneModeEnabled)("AllowedGames", &C::AllowedGames)
         ("InGamePopupEnabled", &C::InGamePopupEnabled)("ShowNoAdsButton", &C::ShowNoAdsButton)
         ("CheckConnectionInterval", &C::CheckConnectionInterval)("AutoReconnectInterval", &C::AutoReconnectInterval);
    }
};

} // namespace Quillo::Distribution
