#pragma once
// The customers menu (how many bags shoppers want, their speed and cash, the
// VIP chance and tips), created from its template each time its station is
// entered; the station shows it.
#include "platform/core/Registry.h"
#include "ui/UpgradeMenuBase.h"

namespace Brindlex::UI {

class CustomersUpgradesMenu : public UpgradeMenuBase<CustomersUpgradesMenu> {
public:
    void Awake() override;
    void Show() override;
    static void Fields(Engine::FieldList<CustomersUpgradesMenu>& f) { UpgradeMenuBase::Fields(f); }

private:
    bool setUp_ = false;
};

} // namespace Brindlex::UI
