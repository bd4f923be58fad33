/*
 * Registers the customers menu and installs the upgrade effects before building it; Show runs that
 * setup first if it has not completed.
 */
#include "ui/CustomersUpgradesMenu.h"

#include "progression/UpgradeEffects.h"

namespace Brindlex::UI {

void CustomersUpgradesMenu::Awake() {
    if (!RegisterInstance()) return;
    System::Progression::UpgradeEffects::Install(world());
    SetUp();
    setUp_ = true;
}

void CustomersUpgradesMenu::Show() {
    if (!setUp_) Awake();
    UpgradeMenuBase::Show();
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::CustomersUpgradesMenu)
