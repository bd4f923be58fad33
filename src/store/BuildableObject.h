#pragma once
// A paying zone where a rack, a desk or an area will appear. While the player
// stands in it, money flows from the wallet into it tick by tick (Build), or the
// carried bills fly into it one bundle at a time (BuildByMoney, PartialMoneyBuild);
// both pay through the purchase path and end in the same completion. The store
// restores finished and partly paid builds through CompleteBuild(true) and
// SetResidualCost.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "store/BuildableType.h"
#include "ui/CostLabel.h"

namespace Brindlex::Gameplay {

class PlayerZone;

class BuildableObject : public Engine::Component {
public:
    bool isConnectedToLevel = true;  // recorded in the store's lists (else the map's); cost scaled by the store
    int64_t cost = 0;                // remaining cost; the scene's base value until set-up scales it
    Engine::Ref<Engine::GameObject> buildObject;
    Engine::Ref<Engine::GameObject> particles;
    Engine::Ref<UI::CostLabel> costLabel;  // the remaining cost and the paid fraction, over the zone
    Engine::Ref<Engine::GameObject> priceCube;
    bool disableObjects = false;
    std::vector<Engine::Ref<Engine::GameObject>> objectsToDisable;
    int64_t moneySpendPerTick = 0;  // fixed at set-up: the full price in maxBuildTime at 50 ticks a second
    BuildableType myBuildableType = BuildableType::DefualtBuildable;
    int64_t overworldOnlyABCost = 10000;  // a store building's base price without the map's pricing

    // A build paid to the end, before it completes (the map's store buildings and
    // statues hear of their purchase here).
    Engine::Event<> OnPaidOut;
    // Completion, instant or not (a store building leaves its grey look here).
    Engine::Event<bool> OnCompleted;

    // A store building's price without the map's own pricing: the base price
    // times ten for every store owned beyond the first, saturating at the
    // largest amount of money rather than overflowing.
    static int64_t StoreBuildingPrice(int64_t basePrice, int unlockedShops);

    int64_t Cost() const { return cost; }
    int64_t DefaultCost() const { return defaultCost_; }
    Engine::GameObject* BuildObject() const { return buildObject.get(); }
    bool IsBuilding() const { return isBuilding_; }
    bool completed() const { return completed_; }
    // 1 - Cost / DefaultCost: what the price label fills.
    float PaidFraction() const;

    virtual void Initialize();
    // One tick of paying from the wallet.
    virtual void Build();
    // The cash-stack payment, run on this buildable: the carried bills fly in, each
    // bundle paying as it lands. Nothing starts while one runs or once it is paid.
    Engine::SequenceHandle BuildByMoney();
    // One bundle of the cash-stack payment landed.
    void PartialMoneyBuild();
    virtual void CompleteBuild(bool instant);
    // Lowers the cost only: a residual not below the current cost is ignored.
    void SetResidualCost(int64_t residualCost);
    void ForceOpen();

    // The reach zone the player's reach check tells while it pays into this
    // buildable: stepping in plays the build sound (wallet payment), every frame
    // in reach pays, from the wallet (Build) or with the carried bills (BuildByMoney)
    // as GameSettings.moneyBuild says. Added (once) on first use.
    PlayerZone& ReachZone();

    // --- the purchase path's side (progression/PurchaseBuild*) ---
    // A payment already taken from the wallet lowers the remaining cost.
    void ReceivePayment(int64_t amount);
    // What a build paid to the end means (the area count, the unlocked store, the
    // experience), then CompleteBuild(false). Both payment paths end here, once.
    void CompletePaidBuild();

    template <class T> static void Fields(Engine::FieldList<T>& f) {
        f("isConnectedToLevel", &BuildableObject::isConnectedToLevel)("cost", &BuildableObject::cost)(
            "buildObject", &BuildableObject::buildObject)("particles", &BuildableObject::particles)(
            "costLabel", &BuildableObject::costLabel)("priceCube", &BuildableObject::priceCube)("disableObjects", &BuildableObject::disableObjects)(
            "objectsToDisable", &BuildableObject::objectsToDisable)("moneySpendPerTick", &BuildableObject::moneySpendPerTick)(
            "myBuildableType", &BuildableObject::myBuildableType)("overworldOnlyABCost", &BuildableObject::overworldOnlyABCost);
    }

protected:
    bool Initialized() const { return initialized_; }
    // Set-up's look of a build not yet paid: the built thing and the particles hidden.
    // The label shows the remaining cost against DefaultCost when the HUD's labels arrive.
    void PresentUnbuilt();

    // The label follows the cost: `instant` in the money format (set-up, wallet
    // ticks, a restored residual), else rolled (a bundle of bills landing).
    void ShowCost(bool instant);

private:
    void SetUpCost();
    Engine::Sequence PayWithCarriedBills();

    int64_t defaultCost_ = 0;
    bool initialized_ = false;
    bool completed_ = false;
    bool paidOut_ = false;
    bool isBuilding_ = false;
    Engine::Ref<PlayerZone> reachZone_;
};

} // namespace Brindlex::Gameplay
