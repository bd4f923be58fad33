/*
 * Carries a build from its price to its completion. Initialize fixes the price and hides the built
 * thing; after that the zone from ReachZone pays on each stay, either through Build or through
 * BuildByMoney, whose bundles land in PartialMoneyBuild. The purchase classes answer through
 * ReceivePayment, which only lowers cost, and CompletePaidBuild, which announces the purchase and
 * goes on to CompleteBuild(false). A restored build enters at CompleteBuild(true) and so skips the
 * payout. The flags initialized_, paidOut_ and completed_ are never cleared here, so each of those
 * steps happens once, while isBuilding_ covers a single round of flying bills.
 */
#include "store/BuildableObject.h"

#include <cmath>
#include <limits>

#include "frame/CameraController.h"
#include "frame/GameSettings.h"
#include "money/BillValue.h"
#include "money/MoneyModifier.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerZone.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseBuildBundle.h"
#include "progression/PurchaseBuildTick.h"
#include "progression/PurchaseServices.h"
#include "services/AnalyticsSender.h"
#include "services/QuilloSFX.h"
#include "services/RemoteConfigLoader.h"
#include "services/SoundSystem.h"
#include "services/Soundbank.h"
#include "store/IBuildable.h"
#include "store/IStoreProgress.h"
#include "store/UnlockableArea.h"
#include "ui/CostLabel.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(BuildableObject)

using System::PlayerPrefsHolder;
using System::PlayerPrefsType;
using System::Progression::PlayerProgressManager;
using System::Progression::PurchaseServices;

namespace {
constexpr int64_t kMaxMoney = std::numeric_limits<int64_t>::max();

// Truncation toward zero of a non-negative amount, saturating instead of overflowing.
int64_t Truncated(double value) {
    // Written as a negated comparison so that NaN gives 0 too.
    if (!(value > 0)) return 0;
    // The limit sits a little below the largest int64_t, about 9.223e18, because converting a
    // double beyond that range is undefined.
    if (value >= 9.2e18) return kMaxMoney;
    return static_cast<int64_t>(value);
}
} // namespace

// With a full price of 200 and 50 left this gives 0.75. A price of zero counts as fully paid,
// which also avoids dividing by zero.
float BuildableObject::PaidFraction() const {
    if (defaultCost_ <= 0) return 1.0f;
    return 1.0f - static_cast<float>(cost) / static_cast<float>(defaultCost_);
}

void BuildableObject::Initialize() {
    // A second pass would run SetUpCost on a cost that is already scaled or partly paid, and would
    // take the result for the full price.
    if (initialized_) return;
    initialized_ = true;
    SetUpCost();
    // Only a warning: set-up goes on, and the later steps check buildObject before using it.
    if (!buildObject) Engine::Log::warn("Не назначен объект для постройки в объекте {}", gameObject().name());
    PresentUnbuilt();
}

void BuildableObject::PresentUnbuilt() {
    if (buildObject) buildObject->SetActive(false);
    if (particles) particles->SetActive(false);
    ShowCost(true);
}

void BuildableObject::ShowCost(bool instant) {
    if (auto* label = costLabel.get()) label->SetCostValue(cost, instant, PaidFraction());
}

void BuildableObject::SetUpCost() {
    if (isConnectedToLevel) cost = MoneyModifier::ModifyValue(cost);
    if (myBuildableType == BuildableType::MapShopBuilding && !System::RemoteConfigLoader::RemoteConfigSettings.Meta) {
        // Without the map's own pricing each further store costs ten times the one before.
        auto* manager = PlayerProgressManager::Instance();
        // Replaces whatever the modifier above produced. With a base of 10000 and three unlocked
        // shops the price is 10000 * 10^2 = 1000000; without a manager the count is taken as 1,
        // which leaves the base price.
        cost = StoreBuildingPrice(overworldOnlyABCost, manager ? manager->GetUnlockedShops() : 1);
    }
    // Taken after both pricing steps and before any payment, since PaidFraction and the payout
    // notice measure against it.
    defaultCost_ = cost;
    // Only a type left at its default is derived from the object's name. The match is
    // case-sensitive and "Area" wins over "Stock" when a name holds both, so renaming a scene
    // object can change what its purchase does.
    if (myBuildableType == BuildableType::DefualtBuildable) {
        const std::string& n = gameObject().name();
        if (n.find("Area") != std::string::npos) myBuildableType = BuildableType::ShopNewArea;
        else if (n.find("Stock") != std::string::npos) myBuildableType = BuildableType::ShopStock;
    }
    // Single precision, as the build pace was tuned. A missing build time would
    // divide by zero: the whole price is then paid in one tick.
    auto* settings = Settings::GameSettings::Instance();
    const float maxBuildTime = settings ? settings->MAXBuildTime() : 0.0f;
    int64_t tick = cost;
    // A cost of 1030 with a build time of 2 gives 10.3, cut to 10 per tick. A cost of 60 gives
    // 0.6, cut to 0, which the next line raises to 1 so that a cheap build still has a tick to
    // pay.
    if (maxBuildTime > 0) tick = Truncated(static_cast<float>(cost) / maxBuildTime * 0.02f);
    moneySpendPerTick = tick <= 1 ? 1 : tick;
}

int64_t BuildableObject::StoreBuildingPrice(int64_t basePrice, int unlockedShops) {
    // The exponent in double: shops - 1 in int would overflow for the smallest count.
    const double power = std::pow(10.0, static_cast<double>(unlockedShops) - 1.0);
    return Truncated(static_cast<double>(basePrice) * power);
}

// Call this after Initialize: set before it, the residual would be scaled as a base price and
// become the full price. defaultCost_ stays as it is, so the label shows the part already paid.
void BuildableObject::SetResidualCost(int64_t residualCost) {
    if (residualCost >= cost) return;
    cost = residualCost;
    ShowCost(true);
}

// Changes only what stands in the scene; cost, completed_ and the events are left alone.
void BuildableObject::ForceOpen() {
    for (auto& o : objectsToDisable)
        if (o) world().Destroy(o.get());
    if (buildObject) buildObject->SetActive(true);
}

// ---------------------------------------------------------------- paying

PlayerZone& BuildableObject::ReachZone() {
    // Returning the known zone also keeps the handlers below from being added twice, which would
    // pay twice on each stay.
    if (auto* zone = reachZone_.get()) return *zone;
    auto& zone = PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Reach);
    reachZone_.reset(&zone);
    // The handlers are held by the zone, so they reach this component through a Ref that turns
    // null once it is destroyed.
    Engine::Ref<BuildableObject> self(this);
    zone.onEnter += [](PlayerCharacter&) {
        auto* settings = Settings::GameSettings::Instance();
        if (settings && settings->moneyBuild) return;
        if (auto* sound = System::SoundSystem::Instance()) sound->PlaySound(System::SoundType::Build);
        Quillo::Audio::QuilloSFX::Play(System::Soundbank::Cartoons::SFX_SPAWN_POP, 1);
    };
    zone.onStay += [self](float) {
        auto* b = self.get();
        if (!b) return;
        // Read on each stay, so a changed setting takes effect while the player is standing in the
        // zone. Without settings the wallet pays.
        auto* settings = Settings::GameSettings::Instance();
        if (settings && settings->moneyBuild) b->BuildByMoney();
        else b->Build();
    };
    return zone;
}

void BuildableObject::Build() {
    if (completed_) return;
    System::Progression::PurchaseBuildTick(world(), *this).Execute();
    ShowCost(true);
}

void BuildableObject::PartialMoneyBuild() {
    // Bundles still in the air when the build completes land here without paying.
    if (completed_) return;
    System::Progression::PurchaseBuildBundle(world(), *this, BillValue::Current()).Execute();
    ShowCost(false);
}

Engine::SequenceHandle BuildableObject::BuildByMoney() {
    // The zone calls this again and again while the player stays; isBuilding_ keeps those calls
    // from starting a second flight beside the first.
    if (completed_ || cost <= 0 || isBuilding_) return {};
    return StartSequence(PayWithCarriedBills());
}

Engine::Sequence BuildableObject::PayWithCarriedBills() {
    auto* pc = PlayerCharacter::Instance();
    Engine::Ref<PlayerItemsStack> stack(pc && pc->Stack() ? pc->Stack() : PlayerItemsStack::Instance());
    if (!stack) co_return;
    int64_t carried = 0;
    // Empty entries in the stack are not counted as bills.
    for (auto& bill : stack->StackItems()) carried += bill ? 1 : 0;
    if (carried <= 0) co_return;
    // Raised only after the early exits above; set sooner, an exit with no bills would leave it up
    // and block later rounds.
    isBuilding_ = true;
    const int64_t billValue = BillValue::Current();
    // As many bundles as it takes to pay the whole cost: the last one pays what is
    // left, so no remainder below one bill's worth is left unpayable.
    int64_t bundles = cost / billValue + (cost % billValue != 0 ? 1 : 0);
    // A cost of 250 with bills worth 100 needs 2 + 1 = 3 bundles; a player carrying two sends two.
    // The cap also comes before the count is narrowed to int below.
    if (bundles > carried) bundles = carried;
    Engine::Ref<BuildableObject> self(this);
    auto paying = stack->StartSequence(stack->BuildObject(Engine::Ref<Engine::GameObject>(&gameObject()), static_cast<int>(bundles),
                                                         billValue, [self] {
                                                             if (auto* b = self.get()) b->PartialMoneyBuild();
                                                         }));
    co_await paying;
    // Lowered once the stack's sequence has ended, so bills picked up since can start a new round.
    isBuilding_ = false;
    Engine::Haptics::LightImpact();
}

void BuildableObject::ReceivePayment(int64_t amount) {
    if (amount <= 0) return;
    // Compared before subtracting, so an overpayment stops at zero: 100 paid on a remaining 30
    // leaves 0. Completion is not started from here.
    cost = amount >= cost ? 0 : cost - amount;
}

void BuildableObject::CompletePaidBuild() {
    if (paidOut_ || completed_) return;
    // Set before anyone is told, so a listener that calls back in cannot pay out twice.
    paidOut_ = true;
    auto& services = PurchaseServices::Of(world());
    // Reports the full price, as cost has been paid down by now.
    services.onBuildPaid.invoke(PurchaseServices::BuildPaid{static_cast<int32_t>(myBuildableType), defaultCost_});
    // The saved counts go up before OnPaidOut, so its listeners read the new values.
    switch (myBuildableType) {
    case BuildableType::ShopNewArea: {
        const int level = PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level);
        // Counts above the store's six areas are not written.
        PlayerPrefsHolder::SetUnlockedAreasCountInLevel(level, PlayerPrefsHolder::GetUnlockedAreasCountInLevel(level) + 1);
        // Seam "customization screen": its tutorial popup after an area.
        break;
    }
    case BuildableType::MapShopBuilding:
        if (auto* manager = PlayerProgressManager::Instance()) manager->SetUnlockedShops(manager->GetUnlockedShops() + 1);
        // The map's buildings manager hears of the new store through OnPaidOut.
        break;
    case BuildableType::Statue:  // the linked building's statue reward, through OnPaidOut
    default: break;
    }
    OnPaidOut.invoke();
    CompleteBuild(false);
}

void BuildableObject::CompleteBuild(bool instant) {
    if (completed_) return;
    // Set before the events below, so a call coming back from a listener returns at once.
    completed_ = true;
    cost = 0;
    if (buildObject) buildObject->SetActive(true);
    if (disableObjects)
        for (auto& o : objectsToDisable) {
            if (!o) continue;
            // Components that implement IBuildableDisable handle the object's leaving themselves;
            // an object without one is simply switched off.
            auto leavers = o->GetComponents<IBuildableDisable>();
            if (leavers.empty()) o->SetActive(false);
            for (auto* l : leavers) l->OnBuildDisable(instant);
        }
    if (particles && !instant) particles->SetActive(true);
    if (priceCube) priceCube->SetActive(false);
    for (auto* c : gameObject().GetComponents<Engine::Collider>()) c->setEnabled(false);
    auto* area = buildObject ? buildObject->GetComponent<UnlockableArea>() : nullptr;
    // A listener may destroy this component, and its members must not be touched after that.
    Engine::Ref<BuildableObject> alive(this);
    OnCompleted.invoke(instant);
    if (!alive) return;
    if (instant) {
        // A restored area is alive at once, without the show of buying it.
        if (!area) return;
        area->OnUnlock();
        if (System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS)
            if (auto& services = PurchaseServices::Of(world()); services.interstitialOnTrigger) services.interstitialOnTrigger();
        return;
    }

    // The object's name is what gets recorded, so renaming it in the scene changes its entry.
    if (auto* progress = StoreProgressOf(world())) progress->AddBuiltObjectName(gameObject().name(), isConnectedToLevel);
    // Counted after the name was added, from the list that isConnectedToLevel selects; it stays 0
    // when that list's owner is absent.
    size_t builds = 0;
    if (!isConnectedToLevel) {
        if (auto* manager = PlayerProgressManager::Instance()) builds = manager->GetBuiltObjectsNameArrayMetaCheck(false).size();
    } else if (auto* progress = StoreProgressOf(world())) {
        builds = progress->GetBuiltObjectsNameArray().size();
    }
    System::AnalyticsSender::BuildProgression(static_cast<int>(builds));
    // Seam "map": a level-switch trigger inside the built thing (the unlock-level
    // event, the rater flag).
    if (area) {
        area->OnUnlock();
        // The view widens with the store: the camera for one more open area.
        if (auto* cameras = Gameplay::CameraController::Instance()) cameras->SwitchToCharacterCamera();
    }
    if (buildObject)
        for (auto* b : buildObject->GetComponents<IBuildable>()) b->OnBuild();
    Engine::Haptics::Success();
    auto& services = PurchaseServices::Of(world());
    // The effect follows the object's name, not myBuildableType.
    if (services.playEffect) services.playEffect(gameObject().name().find("Area") != std::string::npos ? "NewArea" : "FinishBuild", -1);
    if (services.interstitialOnTrigger) services.interstitialOnTrigger();
}

} // namespace Brindlex::Gameplay
