#pragma once
// The player-and-staff menu (the player's own upgrades, the cashier, the
// assistants and their upgrades, the racks), created from its template each
// time its station is entered. It sets itself up and shows itself when it
// starts. Lists longer than maxWindowHeight scroll.
#include <vector>

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"
#include "ui/UpgradeMenuBase.h"

namespace Brindlex::Gameplay {
class UpgradesShop;
}

namespace Brindlex::UI {

class UpgradesMenu : public UpgradeMenuBase<UpgradesMenu> {
public:
    static constexpr int kVipAssistantGrade = 4;
    static constexpr float kVipRowHeight = 100;

    bool disableForceRebuild = false;
    float maxWindowHeight = 1100;  // canvas units a tab's list may take before it scrolls
    Engine::Ref<Engine::RectTransform> menuRectTransform;  // the frame grown for the VIP assistant row
    Engine::Prefab AssistantupgradeButtonPrefab;
    Engine::Ref<Engine::GameObject> AssistantupgradesContentPanel;
    std::vector<Engine::Ref<Gameplay::UpgradesShop>> shops;  // found at set-up

    Gameplay::UpgradesShop* GetClosestShopToPlayer() const;
    void ForceRebuild();
    void UpdatePricesAvailability() override;

    void Awake() override;
    void Start() override;

    static void Fields(Engine::FieldList<UpgradesMenu>& f);

protected:
    bool CountsForSigns(const UpgradeButton& b) const override { return b.Type() != UpgradeType::RollerSpeed; }

private:
    using UpgradeType = System::Progression::UpgradeType;
    void AddVipAssistantRow();
    float defualtFrameHeight_ = 0;
    float defualtFrameYPos_ = 0;
};

} // namespace Brindlex::UI
