#pragma once
// The offline-earnings menu (income per period, period length, the safe's
// capacity). It stays in the scene once made and is only hidden, so it keeps
// its rows between visits; its rows stay greyed while offline earnings are
// switched off.
#include "platform/core/Registry.h"
#include "ui/UpgradeMenuBase.h"

namespace Brindlex::UI {

class OfflineEarningsUpgradeMenu : public UpgradeMenuBase<OfflineEarningsUpgradeMenu> {
public:
    OfflineEarningsUpgradeMenu() { destroyOnHide = false; }
    void Awake() override;
    void Show() override;
    static void Fields(Engine::FieldList<OfflineEarningsUpgradeMenu>& f) { UpgradeMenuBase::Fields(f); }

private:
    bool setUp_ = false;
};

} // namespace Brindlex::UI
