/*
 * Keeps the books on assistants, enabled storages and the racks assistants are sent to, and
 * matches free assistants to racks that lack goods. While a round runs, each Update prunes dead
 * references, gathers short racks and free assistants, books each pairing in targetRacks_ and then
 * gives the order. The assistant does the walking itself and calls FreeAssistant when it leaves
 * the rack, which ends the booking. Assistants enter through AddAssistant on their first run,
 * whether they were placed at level start or hired later through the upgrade handler.
 */
#include "characters/AssistantsController.h"

#include <algorithm>

#include <fmt/format.h>

#include "characters/Assistant.h"
#include "characters/ShopperServices.h"
#include "frame/Level.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerProgressManager.h"
#include "progression/UpgradeEffects.h"
#include "progression/UpgradeType.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/Storage.h"

namespace Brindlex::Gameplay {

namespace {
const Engine::Quaternion kOnSpotFacing = Engine::Math::euler({0, 180, 0});

// Null when there is no level; CreateAssistant then instantiates without a parent.
Engine::Transform* LevelRoot() { return Level::Instance() ? &Level::Instance()->transform() : nullptr; }

template <class T> bool Holds(const std::vector<Engine::Ref<T>>& list, const T* item) {
    // The address alone is not enough: a dead reference may still carry the address of the item
    // asked about, so it must also be live to match.
    return std::any_of(list.begin(), list.end(), [&](auto& r) { return r.raw() == item && r; });
}
} // namespace

// ---- the books ----------------------------------------------------------------------

void AssistantsController::StorageEnabled(Storage* storage) {
    // A storage enabled a second time ends here, without another retry for the waiting assistants.
    if (!storage || Holds(storagesEnabled_, storage)) return;
    // Must be listed before the retries below, because RetryGoToStorage comes back into
    // GetSpotInClosestStorage, which searches this list.
    storagesEnabled_.emplace_back(storage);
    // Assistants that found no spot so far may find one now.
    for (auto& a : std::vector<Engine::Ref<Assistant>>(assistants_))
        if (a && a->IsWaitingForSpot()) a->RetryGoToStorage();
}

void AssistantsController::AddAssistant(Assistant* assistant) {
    if (assistant && !Holds(assistants_, assistant)) assistants_.emplace_back(assistant);
}

std::vector<Assistant*> AssistantsController::AssistantsSentTo(const Rack* rack) const {
    std::vector<Assistant*> sent;
    // The extra test on rack keeps a null argument from matching an entry whose own rack is gone.
    for (auto& e : targetRacks_)
        if (e.rack.get() == rack && rack)
            for (auto& a : e.assistants)
                if (a) sent.push_back(a.get());
    return sent;
}

// The pointer leads into targetRacks_ and holds only until that vector changes, so Dispatch looks
// the entry up again for each assistant it sends.
AssistantsController::RackAssistants* AssistantsController::EntryOf(const Rack* rack) {
    for (auto& e : targetRacks_)
        if (e.rack && e.rack.get() == rack) return &e;
    return nullptr;
}

void AssistantsController::FreeAssistant(const Rack* rack, const Assistant* assistant) {
    for (auto& e : targetRacks_)
        // A rack that is gone can no longer be named: its lists are searched as well.
        if (!e.rack || e.rack.get() == rack)
            std::erase_if(e.assistants, [&](auto& a) { return !a || a.raw() == assistant; });
    // Empty entries go too, so a rack has an entry only while somebody is booked for it.
    std::erase_if(targetRacks_, [](auto& e) { return !e.rack || e.assistants.empty(); });
}

void AssistantsController::RemoveRewardedAssistant(Assistant* assistant) {
    if (!assistant) return;
    std::erase_if(assistants_, [&](auto& a) { return !a || a.raw() == assistant; });
    if (auto* storage = assistant->storageRef.get()) storage->AssistantFreePlace(*assistant);
    for (auto& e : targetRacks_) std::erase_if(e.assistants, [&](auto& a) { return !a || a.raw() == assistant; });
    std::erase_if(targetRacks_, [](auto& e) { return !e.rack || e.assistants.empty(); });
}

void AssistantsController::Prune() {
    std::erase_if(assistants_, [](auto& a) { return !a; });
    std::erase_if(storagesEnabled_, [](auto& s) { return !s; });
    for (auto& e : targetRacks_) std::erase_if(e.assistants, [](auto& a) { return !a; });
    std::erase_if(targetRacks_, [](auto& e) { return !e.rack || e.assistants.empty(); });
}

void AssistantsController::ApplyNewParametersForAssistants() {
    for (auto& a : assistants_)
        if (a) a->SetParameters();
}

// ---- storage spots ------------------------------------------------------------------

AssistantsController::StorageSpot AssistantsController::GetSpotInClosestStorage(const Engine::Vector3& position) const {
    Storage* closest = nullptr;
    float best = 0;
    for (auto& ref : storagesEnabled_) {
        Storage* s = ref.get();
        // Full storages are passed over; one with no spots at all counts as full, since 0 >= 0.
        if (!s || s->AssistantsOnSpots().size() >= s->AssistantsSpots().size()) continue;
        // With free storages at distances 4, 3 and 3, the second is picked and the third does not
        // replace it.
        const float d = glm::distance(position, s->transform().position());
        // Only a strictly nearer storage replaces the pick: of two equally near, the first enabled wins.
        if (!closest || d < best) {
            closest = s;
            best = d;
        }
    }
    if (!closest) {
        Engine::Log::error("Couldn't find any free storage");
        return {};
    }
    Engine::GameObject* spot = closest->GetAvailableAssistantSpot();
    if (!spot) {
        Engine::Log::error("Couldn't find a spot for the assistant");
        Engine::Log::error("Couldn't find any free storage");
        return {};
    }
    // Nothing is reserved by this lookup. The caller has to hand the pair to TakeSpot before
    // anyone else searches, or two assistants could be given the same spot.
    return {Engine::Ref<Storage>(closest), Engine::Ref<Engine::GameObject>(spot)};
}

// ---- creating assistants ------------------------------------------------------------

Assistant* AssistantsController::CreateAssistant(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    auto* shop = Shop::Instance();
    const Engine::GameObject* prefab = shop ? shop->AssistantPrefab().get() : nullptr;
    if (!prefab) {
        Engine::Log::error("No assistant template on the store; no assistant created");
        return nullptr;
    }
    // The new assistant is not added to assistants_ here; its own first run does that through
    // AddAssistant.
    Engine::GameObject* g = world().Instantiate(*prefab, LevelRoot());
    g->transform().setPosition(position);
    g->transform().setRotation(rotation);
    auto* assistant = g->GetComponent<Assistant>();
    if (!assistant) Engine::Log::error("The store's assistant template '{}' has no Assistant", prefab->name());
    return assistant;
}

std::vector<int32_t> AssistantsController::SavedGrades() {
    // The savedAssistantGrades hook, when set, wins over the player's progress. With neither, the
    // list is empty and no assistants are placed.
    if (savedAssistantGrades) return savedAssistantGrades();
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) return progress->GetAssistantsGrades();
    return {};
}

void AssistantsController::Start() {
    // A bought staff upgrade reaches the assistants here: a new hire comes in at
    // the player's pose (it then looks for a storage spot), speed and hands apply at once.
    using Upgrades = System::Progression::UpgradeEffects;
    // The handler holds a Ref, not a bare this, so a change that arrives after the controller is
    // gone does nothing.
    Upgrades::SetAssistantsHandler(world(), [self = Engine::Ref<AssistantsController>(this)](Engine::World&, const Upgrades::AssistantsChange& c) {
        auto* controller = self.get();
        if (!controller) return;
        if (c.type == System::Progression::UpgradeType::Assistants) controller->HireAssistant(c.grade, c.playerPosition, c.playerRotation);
        else controller->ApplyNewParametersForAssistants();
    });
    StartSequence(PlaceHiredAssistants());
}

void AssistantsController::HireAssistant(int number, const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    // A new hire has no spot yet: its first run walks it to the nearest storage.
    if (Assistant* a = CreateAssistant(position, rotation)) a->gameObject().setName(fmt::format("Assistant {0}", number));
}

Engine::Sequence AssistantsController::PlaceHiredAssistants() {
    co_await Engine::WaitForSeconds{kLevelStartDelay};
    // Only the number of grades matters here: three entries give Assistant 1 to Assistant 3,
    // whatever their values.
    const size_t count = SavedGrades().size();
    for (size_t i = 1; i <= count; ++i) {
        auto* player = PlayerCharacter::Instance();
        const Engine::Vector3 playerAt = player ? player->transform().position() : transform().position();
        const StorageSpot found = GetSpotInClosestStorage(playerAt);
        // Without a free spot the assistant still comes to work: it starts at the player
        // and waits there until a storage has room.
        if (!found) Engine::Log::error("Assistant {}: no free storage spot; placed at the player", i);
        Assistant* a = CreateAssistant(found ? found.spot->transform().position() : playerAt, kOnSpotFacing);
        // A failed creation ends the whole placement, as the remaining assistants would use the
        // same template.
        if (!a) co_return;
        // Taking the spot before the assistant's first run makes OnFirstRun skip GoToStorage, so
        // it stays where it was placed.
        if (found) a->TakeSpot(found.spot.get(), found.storage.get());
        a->gameObject().setName(fmt::format("Assistant {0}", i));
    }
}

// ---- dispatch -----------------------------------------------------------------------

bool AssistantsController::RoundInProgress() {
    auto& services = ShopperServices::Of(world());
    // Without a roundInProgress hook the round counts as running, so dispatch still works.
    return !services.roundInProgress || services.roundInProgress();
}

void AssistantsController::Update() {
    if (assistants_.empty() || !RoundInProgress()) return;
    Dispatch();
}

void AssistantsController::Dispatch() {
    Prune();
    auto* shop = Shop::Instance();
    if (!shop) return;
    // Racks keep the shop's order, so when assistants are scarce the earlier racks are served
    // first.
    std::vector<Rack*> needy;
    for (auto& r : shop->Racks())
        if (r && r->gameObject().activeInHierarchy() && r->Shortage() > 0) needy.push_back(r.get());
    if (needy.empty()) return;
    std::vector<Assistant*> free;
    // Free means without a target rack and either standing on its spot or still holding leftover
    // bags. One walking back empty-handed is left out until it arrives.
    for (auto& a : assistants_)
        if (a && !a->IsBusy()) free.push_back(a.get());
    if (free.empty()) return;
    // Shared by all racks in this pass, so no assistant is sent out twice from the same list.
    size_t next = 0;
    for (Rack* rack : needy) {
        int need = rack->Shortage();
        if (auto* entry = EntryOf(rack))
            for (auto& a : entry->assistants) {
                if (!a) continue;
                // Assistants already sent cover part of the shortage: by the bags in hand, or by
                // full capacity while the hands are empty. With a shortage of 5, one carrying 2
                // and an empty one with capacity 4 give 5 - 2 - 4 = -1, which becomes 0, and
                // nobody else is sent.
                need -= a->ItemsCount() > 0 ? a->ItemsCount() : a->BagsCapacity();
                if (need < 0) {
                    need = 0;
                    break;
                }
            }
        while (need > 0) {
            // Once the free assistants run out, the remaining racks wait for a later Update.
            if (next >= free.size()) return;
            Assistant* a = free[next++];
            RackAssistants* entry = EntryOf(rack);
            if (!entry) entry = &targetRacks_.emplace_back(RackAssistants{Engine::Ref<Rack>(rack), {}});
            // Booked before the order is given, so the assistant's FreeAssistant call finds an
            // entry to clear.
            entry->assistants.emplace_back(a);
            a->SetRackToReplenish(rack);
            --need;
        }
    }
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::AssistantsController;
BOUTIQUE_COMPONENT(AssistantsController)
