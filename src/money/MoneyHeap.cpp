/*
 * Pays out a heap of bills once and then clears it away. Start scales the worth, lists the bills
 * and hides the heap if its name is already saved. The trigger set up in Awake leads to CollectBy,
 * which credits the whole sum and saves the name in the same call. FixedUpdate then only plays out
 * the departure of the bills, and Finish schedules the removal. collected_ guards the payment,
 * while isCollectingMoney_ covers just the departure.
 */
#include "money/MoneyHeap.h"

#include "store/InterstitialOnTrigger.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "frame/GameSettings.h"
#include "money/CashboxMoneyPile.h"
#include "money/MoneyCollectable.h"
#include "money/MoneyModifier.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"
#include "progression/PlayerProgressManager.h"
#include "services/QuilloSFX.h"
#include "services/RemoteConfigLoader.h"
#include "services/Soundbank.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(MoneyHeap)

using System::Progression::PlayerProgressManager;

namespace {
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The casts to unsigned char are needed because std::tolower is undefined for negative char
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// The object's name is the heap's identity in the save: two heaps whose names differ only in case
// count as one, and collecting either hides both at their next start. Without a progress manager
// the heap counts as not collected.
bool MoneyHeap::IsSavedAsCollected(const std::string& heapName) {
    auto* manager = PlayerProgressManager::Instance();
    if (!manager) return false;
    const auto& names = manager->GetCollectedMoneyHeapsNameArray();
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameNameIgnoringCase(n, heapName); });
}

void MoneyHeap::Awake() {
    // The handler holds a Ref, so an entry reported after the heap is gone does nothing.
    Engine::Ref<MoneyHeap> self(this);
    PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger).onEnter += [self](PlayerCharacter& player) {
        if (auto* heap = self.get(); heap && !heap->collected_) heap->CollectBy(player);
    };
    if (!selfCollider) selfCollider.reset(GetComponent<Engine::Collider>());
    if (!selfCollider) Engine::Log::warn("MoneyHeap '{}': no trigger collider; the player cannot collect it", gameObject().name());
    else if (!selfCollider->isTrigger) Engine::Log::warn("MoneyHeap '{}': its collider is not a trigger", gameObject().name());
}

void MoneyHeap::Start() {
    // The scaled worth replaces totalAmount, so running this twice on one heap would scale it
    // twice.
    const int64_t scaled = MoneyModifier::ModifyValue(totalAmount);
    if (scaled < 0) {
        // A negative worth would take money from the wallet: the heap is worth nothing instead.
        Engine::Log::warn("MoneyHeap '{}': totalAmount {} is negative; the heap is worth 0", gameObject().name(), totalAmount);
        totalAmount = 0;
    } else {
        totalAmount = scaled;
    }
    // Rebuilt from the active children of moneyRoot, so whatever the list held before is dropped.
    moneyStack.clear();
    if (moneyRoot)
        for (auto* child : moneyRoot->transform().children())
            if (child->gameObject().activeSelf()) moneyStack.emplace_back(&child->gameObject());
    if (IsSavedAsCollected(gameObject().name())) gameObject().SetActive(false);
}

void MoneyHeap::CollectBy(PlayerCharacter& player) {
    // Two colliders of the player may open their pairs in one step: the heap pays once.
    if (collected_) return;
    PlayerMoney* wallet = player.Money();
    if (!wallet) {
        // Saving the heap as collected without paying would lose its money for good.
        Engine::Log::warn("MoneyHeap '{}': the player has no wallet; the heap stays", gameObject().name());
        return;
    }
    // Set only once a wallet is found, so a heap that could not pay can still be collected later.
    collected_ = true;
    if (auto* trigger = selfCollider.get()) trigger->setEnabled(false);
    isCollectingMoney_ = true;
    // Seam "HUD popups": the money popup over the heap shows here.

    std::erase_if(moneyStack, [](const auto& r) { return !r; });
    auto* settings = Settings::GameSettings::Instance();
    const float collectTime = settings ? settings->stockCollectMoneyTime : 0.0f;
    // A collection time of 0 (or less) empties the heap in one step instead of dividing by it.
    if (settings && !(collectTime > 0)) {
        static bool warned = false;
        if (!warned) Engine::Log::warn("GameSettings.stockCollectMoneyTime is {} (must be above 0): heaps empty in one step", collectTime);
        warned = true;
    }
    // Dead references were erased above, so the rate is worked out from bills that really exist.
    objectsPerTick = CashboxMoneyPile::ObjectsPerTick(static_cast<int>(moneyStack.size()), collectTime, world().time().fixedDeltaTime);
    flyTarget_ = Engine::Ref<Engine::GameObject>(player.MoneyTarget() ? player.MoneyTarget() : &player.gameObject());

    const float flyDelay = settings ? std::max(0.0f, settings->moneyFlyDuration) : 0.0f;
    // The sum does not depend on the bills: a heap without any still pays in full, and the next
    // physics step finishes it.
    if (totalAmount > 0) wallet->AddMoney(totalAmount, flyDelay);
    // The name is saved even when the worth is 0, so an empty heap does not return either.
    if (auto* manager = PlayerProgressManager::Instance()) manager->AddCollectedMoneyHeapName(gameObject().name());
    else Engine::Log::warn("MoneyHeap '{}': no progress to remember the heap in", gameObject().name());
    Quillo::Audio::QuilloSFX::Play(System::Soundbank::Money::SFX_MONEY, 0.6f);
    InterstitialOnTrigger::Request(world());
}

void MoneyHeap::FixedUpdate() {
    if (!isCollectingMoney_) return;
    Engine::Haptics::LightImpact();
    // With 0 per step the loop would not run, and the heap would never reach Finish.
    const int perStep = std::max(1, objectsPerTick);
    for (int i = 0; i < perStep; ++i) {
        while (!moneyStack.empty() && !moneyStack.back()) moneyStack.pop_back();
        // With 7 bills and 3 per step, the third step takes the last bill and finds the list empty
        // on its second pass. With 6 bills, the third step finds it empty at once.
        if (moneyStack.empty()) {
            Finish();
            return;
        }
        Engine::GameObject* bill = moneyStack.back().get();
        // Leaves the list even when it does not fly, so the count keeps to the planned rate.
        moneyStack.pop_back();
        // Only the first bill of a step flies; the others stay in the heap until it goes.
        if (i != 0) continue;
        if (auto* money = bill->GetComponent<MoneyCollectable>()) money->CollectWithoutStack(flyTarget_);
        else bill->SetActive(false);
    }
}

void MoneyHeap::Finish() {
    // Stops FixedUpdate from finishing again during the removal delay; collected_ stays set, so
    // the heap cannot pay in that time.
    isCollectingMoney_ = false;
    for (auto* effect : gameObject().GetComponentsInChildren<Engine::ParticleSystem>(true)) effect->Stop();
    world().Destroy(&gameObject(), kRemoveDelay);
}

} // namespace Brindlex::Gameplay
