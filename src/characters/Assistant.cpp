#include "characters/Assistant.h"

#include <cmath>

#include "characters/AssistantsController.h"
#include "characters/ShopperServices.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "store/Rack.h"
#include "store/Storage.h"

namespace Brindlex::Gameplay {

using System::Progression::UpgradeType;

// ---- what it holds -------------------------------------------------------------------

int Assistant::ItemsCount() const {
    int n = 0;
    for (auto& b : bags)
        if (b && b->activeSelf()) ++n;
    return n;
}

Engine::GameObject* Assistant::FirstInactiveBag() const {
    for (auto& b : bags)
        if (b && !b->activeSelf()) return b.get();
    return nullptr;
}

Engine::GameObject* Assistant::LastActiveBag() const {
    for (auto it = bags.rbegin(); it != bags.rend(); ++it)
        if (*it && (*it)->activeSelf()) return it->get();
    return nullptr;
}

bool Assistant::IsOnSpot() const {
    auto* spot = TakenSpot.get();
    return spot && glm::distance(transform().position(), spot->transform().position()) < kOnSpotDistance;
}

bool Assistant::IsBusy() const { return targetRack_ || (!IsOnSpot() && ItemsCount() == 0); }

// ---- first run and parameters ---------------------------------------------------------

void Assistant::Awake() {
    if (!mover) mover.reset(GetComponent<CharacterMover>());
    if (!assistantAnimator) assistantAnimator.reset(GetComponent<AssistantAnimator>());
    if (!mover) Engine::Log::error("{}: an assistant needs a CharacterMover on its object", gameObject().name());
}

void Assistant::Start() { OnFirstRun(); }

void Assistant::OnFirstRun() {
    if (auto* controller = AssistantsController::Instance()) controller->AddAssistant(this);
    else Engine::Log::error("{}: no AssistantsController in the store; nobody will send this assistant to a rack", gameObject().name());
    SetParameters();
    // The bag material of the store is not applied: materials are authored on the
    // bag renderers themselves until named materials exist.
    for (auto& b : bags)
        if (b) b->SetActive(false);
    if (!TakenSpot) GoToStorage();
}

void Assistant::SetParameters() {
    auto& services = ShopperServices::Of(world());
    const float speed = services.GradeValue(UpgradeType::AssistantsSpeed);
    if (speed > 0 && std::isfinite(speed)) {
        if (auto* a = assistantAnimator.get()) a->SetSpeedMultiplier(speed);
        if (auto* m = mover.get()) m->SetSpeed(speed);
    } else {
        // A zero speed would leave it walking on the spot for ever.
        Engine::Log::error("{}: assistant speed {} is not a positive speed; keeping the template's", gameObject().name(), speed);
    }
    const float capacity = services.GradeValue(UpgradeType::AssistantsBagsCapacity);
    SetBagsCapacity(std::isfinite(capacity) ? static_cast<int>(Engine::roundHalfEven(static_cast<double>(capacity))) : 0);
}

void Assistant::SetBagsCapacity(int capacity) {
    int bagObjects = 0;
    for (auto& b : bags) bagObjects += b ? 1 : 0;
    if (capacity > bagObjects) {
        Engine::Log::warn("Assistant bags capacity is greater than his bag count!");
        capacity = bagObjects;
    }
    if (capacity < 1) {
        // With no room in its hands it would walk to racks and back with nothing, for ever.
        Engine::Log::error("{}: assistant bags capacity {} is below one bag; carrying one", gameObject().name(), capacity);
        capacity = 1;
    }
    bagsCapacity_ = capacity;
}

// ---- spots --------------------------------------------------------------------------

void Assistant::TakeSpot(Engine::GameObject* spot, Storage* storage) {
    storageRef.reset(storage);
    TakenSpot.reset(spot);
    waitingForSpot_ = false;
    if (storage) storage->TakePlaceByAssistant(*this);
}

void Assistant::GoToStorage() {
    auto* controller = AssistantsController::Instance();
    const auto found = controller ? controller->GetSpotInClosestStorage(transform().position()) : AssistantsController::StorageSpot{};
    if (!found) {
        // The lookup has said why; standing here beats walking to a spot that is not there.
        Engine::Log::warn("{}: no free storage spot; waiting here until a storage has room", gameObject().name());
        waitingForSpot_ = true;
        return;
    }
    TakeSpot(found.spot.get(), found.storage.get());
    if (auto* m = mover.get()) m->MoveToPosition(found.spot->transform().position(), nullptr);
}

void Assistant::RetryGoToStorage() {
    if (waitingForSpot_ && !TakenSpot && !targetRack_) GoToStorage();
}

void Assistant::GiveUpSpot() {
    if (auto* storage = storageRef.get(); storage && TakenSpot) storage->AssistantFreePlace(*this);
    TakenSpot.reset();
}

void Assistant::OnDestroy() {
    // Whatever removes an assistant, its spot and its place on the books must not outlive it.
    if (auto* storage = storageRef.get()) storage->AssistantFreePlace(*this);
    if (auto* controller = AssistantsController::Instance()) controller->RemoveRewardedAssistant(this);
}

// ---- restocking ---------------------------------------------------------------------

void Assistant::SetRackToReplenish(Rack* rack) {
    targetRack_.reset(rack);
    if (IsOnSpot()) {
        fetch_ = StartSequence(Fetch());
        return;
    }
    if (ItemsCount() == 0) return;
    // Leftovers from the last rack: straight to the next one, no storage visit.
    GiveUpSpot();
    if (auto* m = mover.get()) m->StopAndClear();
    WalkToRack();
}

Engine::Sequence Assistant::Fetch() {
    while (ItemsCount() < bagsCapacity_) {
        auto* storage = storageRef.get();
        if (!storage || !storage->SpawnItemForAssistant(*this)) break;
        if (auto* a = assistantAnimator.get()) a->SwitchBagState(true);
        co_await Engine::WaitForSeconds{Storage::ItemTakeCooldown()};
    }
    co_await Engine::WaitForSeconds{kPauseBeforeLeaving};
    GiveUpSpot();
    WalkToRack();
}

void Assistant::WalkToRack() {
    Rack* rack = targetRack_.get();
    if (!rack) {
        // The rack went away while the bags were being fetched.
        LeaveRack();
        return;
    }
    Engine::GameObject* stand = rack->AssistantsPosition();
    if (!stand) Engine::Log::warn("Rack '{}' has no assistants position; the assistant walks to the rack itself", rack->gameObject().name());
    const Engine::Vector3 to = stand ? stand->transform().position() : rack->transform().position();
    Engine::Ref<Assistant> self(this);
    if (auto* m = mover.get())
        m->MoveToPosition(to, [self] {
            if (self) self->StartSequence(self->Restock());
        });
}

Engine::Sequence Assistant::Restock() {
    Engine::Ref<Rack> rack = targetRack_;
    auto rackBusy = [rack] { return rack && rack->IsBusy(); };
    co_await Engine::WaitWhile{rackBusy};
    if (rack && rack->Shortage() > 0) {
        Engine::SequenceHandle restock = rack->StartAssistantReplenish(*this);
        co_await restock;
        if (ItemsCount() == 0)
            if (auto* a = assistantAnimator.get()) a->SwitchBagState(false);
    }
    LeaveRack();
}

void Assistant::LeaveRack() {
    if (auto* controller = AssistantsController::Instance()) controller->FreeAssistant(targetRack_.get(), this);
    targetRack_.reset();
    // Leftover bags stay in the hands: such an assistant counts as free and may be
    // sent straight on to the next rack.
    GoToStorage();
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Assistant;
BOUTIQUE_COMPONENT(Assistant)
