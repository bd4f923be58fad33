/*
 * Installs the upgrade effects before SetUp runs, and lets a Show that comes before Awake do that
 * setup first.
 */
#include "ui/OfflineEarningsUpgradeMenu.h"

#include "progression/UpgradeEffects.h"

namespace Brindlex::UI {

void OfflineEarningsUpgradeMenu::Awake() {
    if (!RegisterInstance()) return;
    System::Progression::UpgradeEffects::Install(world());
    SetUp();
    setUp_ = true;
}

void OfflineEarningsUpgradeMenu::Show() {
    if (!setUp_) Awake();
    UpgradeMenuBase::Show();
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::OfflineEarningsUpgradeMenu)
