#pragma once
// A VIP shopper: takes everything left on its rack (as many as its hands hold),
// drops a tip for the player after taking its goods, counts as a VIP when it
// pays, and walks at the sale speed when it arrives during a sale.
#include "characters/Customer.h"

namespace Brindlex::Gameplay {

class VIP : public Customer {
public:
    static constexpr float kTipHeight = 1.35f;
    static constexpr float kTipWindUp = 0.5f;

    Engine::Prefab tipsPrefab;  // carries Tips; its worth comes from the VIP cash upgrade
    float tipsDropDelay = 0.3f;
    float tipsDropDuration = 0.5f;

    bool IsVIP() const override { return true; }
    int GetBagsCount() override;
    void SetSpeed() override;
    // The tip it dropped, while it lies in the store.
    Engine::GameObject* DroppedTip() const { return tip_.get(); }
    bool HasDroppedTip() const { return droppedTip_; }

    static void Fields(Engine::FieldList<VIP>& f) {
        CustomerFields(f);
        f("tipsPrefab", &VIP::tipsPrefab)("tipsDropDelay", &VIP::tipsDropDelay)("tipsDropDuration", &VIP::tipsDropDuration);
    }

protected:
    Engine::Sequence AfterTakingItems() override { return DropTips(); }

private:
    Engine::Sequence DropTips();
    Engine::Ref<Engine::GameObject> tip_;
    bool droppedTip_ = false;
};

} // namespace Brindlex::Gameplay
