/*
 * Drives a thief through the store by walk callbacks and sequences. Start sends him to the entry,
 * ChooseRack picks a stocked rack, Robbing runs that rack's rob sequence, and RunOut takes him
 * past the entry to a spawn point, where he is destroyed. Catch can cut in before RunOut and
 * starts Caught, which leads into RunOut as well. Once isRunningAway_ is set, the walks towards a
 * rack and the detection check have no further effect.
 */
#include "characters/Robber.h"

#include <cmath>

#include "characters/ICustomerShop.h"
#include "characters/ShopperServices.h"
#include "money/Tips.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "store/LevelBagMaterial.h"
#include "ui/Pointer.h"

namespace Brindlex::Gameplay {

using Engine::Ref;
using System::Progression::UpgradeType;

void Robber::Awake() {
    if (!mover) mover.reset(GetComponent<CharacterMover>());
    if (!robberAnimator) robberAnimator.reset(GetComponent<RobberAnimator>());
}

void Robber::Start() {
    for (auto& b : bags)
        if (b) {
            b->SetActive(false);
            LevelBagMaterial::ApplyTo(world(), *b);
        }
    auto* shop = ICustomerShop::Current();
    if (!shop || !mover) {
        Engine::Log::error("{}: a robber needs a store and a mover; removing him", gameObject().name());
        // Keeps Update from catching him, since Caught needs a mover.
        isRunningAway_ = true;
        world().Destroy(&gameObject());
        return;
    }
    mover->SetSpeed(sneakSpeed);
    if (auto* a = robberAnimator.get()) a->SetSpeedMultiplier(sneakSpeed);
    Ref<Robber> self(this);
    mover->MoveToPosition(shop->EntryPosition(), [self] {
        if (self && !self->isRunningAway_) self->ChooseRack();
    });
    pointer_.reset(UI::Pointer::Create(world(), pointerPrefab, gameObject()));
}

void Robber::Update() {
    // Written as a negation so that a NaN range switches detection off, just as zero or a negative
    // one does.
    if (isRunningAway_ || !(playerDetectRange > 0)) return;
    auto* player = PlayerCharacter::Instance();
    if (!player || !player->gameObject().activeInHierarchy()) return;
    if (glm::length(player->transform().position() - transform().position()) <= playerDetectRange) Catch();
}

Engine::GameObject* Robber::GetBagToEnable() const {
    std::vector<Engine::GameObject*> all;
    for (auto& b : bags)
        if (b) all.push_back(b.get());
    if (all.empty()) return nullptr;
    // With three bags, 0 stolen gives the first, 2 the third, and 3 or more the third again.
    return stolenBags_ < static_cast<int>(all.size()) ? all[static_cast<size_t>(stolenBags_)] : all.back();
}

void Robber::IncrementStolenBags() {
    ++stolenBags_;
    // With bagsInOneHandCount at 3, the third bag still gives 1 and the fourth gives 2.
    if (auto* a = robberAnimator.get()) a->SetBusyHandsValue(stolenBags_ > bagsInOneHandCount ? 2 : 1);
}

void Robber::ChooseRack() {
    ReleaseRack();
    auto* shop = ICustomerShop::Current();
    std::vector<ICustomerRack*> stocked = shop ? shop->StockedRacks() : std::vector<ICustomerRack*>{};
    if (stocked.empty()) {
        RunOut();
        return;
    }
    ICustomerRack* rack = stocked[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(stocked.size())))];
    Engine::Transform* spot = rack->CustomerDestinationPoint();
    if (!spot) {
        RunOut();
        return;
    }
    targetRack_ = rack;
    // targetRack_ is a plain pointer; rackLife_ follows the rack's component, so TargetRack()
    // turns null once the rack is destroyed.
    rackLife_.reset(&rack->RackComponent());
    Ref<Robber> self(this);
    mover->MoveToPosition(spot->position(), [self] {
        if (self && !self->isRunningAway_) self->StartSequence(self->Robbing());
    });
}

Engine::Sequence Robber::Robbing() {
    // Looks the target up afresh on each check, because the rack can disappear during the wait,
    // which also ends it.
    co_await Engine::WaitWhile{[this] { return TargetRack() && TargetRack()->IsBusy(); }};
    ICustomerRack* rack = TargetRack();
    // Shoppers may have emptied the rack in the meantime. Choosing another one here does not use
    // up racksToRob.
    if (!rack || rack->IsEmpty()) {
        ChooseRack();
        co_return;
    }
    if (auto* a = robberAnimator.get()) a->SwitchStealingState(true);
    robCoroutine_ = rack->StartRob(*this);
    co_await robCoroutine_;
    robCoroutine_ = {};
    if (auto* a = robberAnimator.get()) a->SwitchStealingState(false);
    // Counts finished robs: with racksToRob at 2 he picks another rack after the first and runs
    // out after the second. A value of 0 or less still allows one rob.
    if (--racksToRob <= 0) RunOut();
    else ChooseRack();
}

void Robber::ReleaseRack() {
    // A rob stopped part way leaves the rack busy: give it back to its shoppers.
    if (robCoroutine_.running()) {
        robCoroutine_.Stop();
        if (auto* rack = TargetRack()) rack->SetBusy(false);
    }
    robCoroutine_ = {};
    targetRack_ = nullptr;
    rackLife_.reset();
}

void Robber::RunOut() {
    // From here on Catch returns at once, so a robber who starts running uncaught drops no money.
    isRunningAway_ = true;
    ReleaseRack();
    if (auto* a = robberAnimator.get()) {
        a->SwitchStealingState(false);
        a->StartRunning();
        a->SetSpeedMultiplier(runSpeed);
    }
    mover->KillTweens();
    mover->SetSpeed(runSpeed);
    DestroyPointer();
    auto* shop = ICustomerShop::Current();
    if (!shop) {
        world().Destroy(&gameObject());
        return;
    }
    Ref<Robber> self(this);
    mover->MoveToPosition(shop->EntryPosition(), [self] {
        if (!self) return;
        // The store is looked up again on arrival, as it may have gone during the run; without one
        // he ends where he stands.
        auto* s = ICustomerShop::Current();
        const Engine::Vector3 exit = s ? s->RandomSpawnPoint() : self->transform().position();
        self->mover->MoveToPosition(exit, [self] {
            if (self) self->world().Destroy(&self->gameObject());
        });
    });
}

void Robber::Catch() {
    if (isRunningAway_) return;
    isRunningAway_ = true;
    caught_ = true;
    // Every sequence of his ends here, not only the robbing: a walk that was about
    // to start a rob must not steal from a rack after the catch.
    StopAllSequences();
    // The rob sequence runs on the rack, so stopping his own sequences does not end it; this does,
    // and it frees the rack.
    ReleaseRack();
    // Has to start after StopAllSequences, which would end this sequence too.
    StartSequence(Caught());
}

Engine::Sequence Robber::Caught() {
    mover->StopAndClear();
    if (auto* a = robberAnimator.get()) {
        a->SwitchStealingState(false);
        a->SwitchWalkingState(false);
        a->GetCaught();
    }
    if (auto* player = PlayerCharacter::Instance()) mover->LookAt(player->transform());
    if (caughtEmojiPrefab) {
        auto* shop = ICustomerShop::Current();
        // Placed under the level rather than under him, so it stays where he was caught when he
        // runs on.
        if (auto* emoji = world().Instantiate(*caughtEmojiPrefab.get(), shop ? shop->LevelRoot() : nullptr)) {
            emoji->transform().setPosition(transform().position());
            world().Destroy(emoji, kCaughtEmojiLife);
        }
    }
    co_await Engine::WaitForSeconds{std::max(0.0f, delayOnCatch)};
    RunOut();
    // Caught before he took a bag, he leaves no pile.
    if (stolenBags_ == 0) co_return;
    auto* shop = ICustomerShop::Current();
    if (shop && runSpeed > 0) {
        Engine::Vector3 d = shop->EntryPosition() - transform().position();
        const float runTime = glm::length(d) / runSpeed;
        // Waits only if the run to the entry is clearly longer than the delay. With the default
        // delay of 0.5 s the limit is 0.6 s: at speed 6, an entry 6 units away takes 1 s, so he
        // drops on the way; one 3 units away takes 0.5 s, so he drops at once.
        if (runTime > kDropDelayMargin * delayBeforeMoneyDrop) co_await Engine::WaitForSeconds{std::max(0.0f, delayBeforeMoneyDrop)};
    }
    DropMoney();
}

int64_t Robber::BagWorth() const {
    auto& services = ShopperServices::Of(world());
    const double grade = static_cast<double>(services.GradeValue(UpgradeType::CustomersCash));
    // Fractions are cut off, so a grade value of 12.7 counts as 12; NaN or infinity counts as 0.
    // The modifier is applied after that.
    const int64_t base = std::isfinite(grade) ? Engine::Money::fromDouble(std::trunc(grade)) : 0;
    return services.modifyValue ? services.modifyValue(base) : base;
}

void Robber::DropMoney() {
    // Each stolen bag counts the same: a worth of 12 and 3 bags make 36.
    const int64_t amount = Engine::Money::mul(BagWorth(), stolenBags_);
    if (!moneyDropPrefab) {
        Engine::Log::error("{}: no money pile template; the stolen goods are lost", gameObject().name());
        return;
    }
    auto* shop = ICustomerShop::Current();
    Engine::GameObject* pile = world().Instantiate(*moneyDropPrefab.get(), shop ? shop->LevelRoot() : nullptr);
    if (!pile) return;
    pile->transform().setPosition(transform().position());
    pile->transform().setRotation(Engine::Quaternion{1, 0, 0, 0});
    if (auto* tips = pile->GetComponent<Tips>()) {
        tips->isRobberDropable = true;
        tips->SetAmount(amount);
    }
    dropped_.reset(pile);
    // Kept apart from the pile, so DroppedAmount still answers after the pile has been collected.
    droppedAmount_ = amount;
}

void Robber::DestroyPointer() {
    if (auto* p = pointer_.get()) world().Destroy(&p->gameObject());
    pointer_.reset();
}

void Robber::OnDestroy() {
    // He can be destroyed in the middle of a rob, and the rack would then stay busy.
    ReleaseRack();
    // The pointer is an object of its own, so it is destroyed explicitly.
    DestroyPointer();
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Robber;
BOUTIQUE_COMPONENT(Robber)
