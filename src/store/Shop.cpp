/*
 * Start subscribes to round changes, initializes the buildables, gathers the racks and then
 * replays the saved progress by object name. Shoppers get a rack through TakePlace, which stores
 * the claim on the rack itself, so releasing one means clearing it there. A round change makes the
 * racks recheck their share of the shopper limit. Pausing or quitting writes rack stock and partly
 * paid builds back in the form Restore reads.
 */
#include "store/Shop.h"

#include <algorithm>

#include "characters/CashboxCashierSide.h"
#include "characters/Customer.h"
#include "frame/GameState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "progression/PlayerPrefsHolder.h"
#include "store/BuildableObject.h"
#include "store/IStoreProgress.h"
#include "store/LevelBagMaterial.h"
#include "store/Rack.h"
#include "store/UnlockableArea.h"

namespace Brindlex::Gameplay {

void Shop::Fields(Engine::FieldList<Shop>& f) {
    Singleton<Shop>::Fields(f);
    f("entry", &Shop::entry)("spawnPoints", &Shop::spawnPoints)("bottomSpawnSpot", &Shop::bottomSpawnSpot)(
        "nextLevelBuildableObject", &Shop::nextLevelBuildableObject)("assistantPrefab", &Shop::assistantPrefab);
}

BOUTIQUE_COMPONENT(Shop)

Engine::Vector3 Shop::RandomSpawnPoint() const {
    // An empty list and an unset point both fall back to the entry, which in turn falls back to
    // the shop's own position.
    if (spawnPoints.empty()) return EntryPosition();
    const auto& p = spawnPoints[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(spawnPoints.size())))];
    return p ? p->transform().position() : EntryPosition();
}

Engine::Vector3 Shop::EntryPosition() const { return entry ? entry->transform().position() : transform().position(); }

float Shop::UnlockedRacksRatio() const {
    // Avoids dividing by zero. Below, a dead or inactive rack still counts in the total: 3 active
    // of 8 gives 0.375.
    if (racks.empty()) return 0.0f;
    const auto active = std::count_if(racks.begin(), racks.end(), [](auto& r) { return r && r->gameObject().activeInHierarchy(); });
    return static_cast<float>(active) / static_cast<float>(racks.size());
}

bool Shop::RoundInProgress() const {
    if (auto* state = GameState::Instance()) return state->State() == RoundState::InProgress;
    return roundInProgress_;
}

void Shop::SetRoundInProgress(bool inProgress) {
    roundInProgress_ = inProgress;
    OnRoundStateChanged();
}

void Shop::OnRoundStateChanged() {
    // Searches the world, inactive racks included, instead of using the racks list. Racks with
    // their own subscription may be checked twice, which changes nothing because SyncShopLimit
    // acts only on a difference.
    for (auto* r : world().FindObjectsOfType<Rack>(true)) r->SyncShopLimit();
}

void Shop::DecrementCustomersInShopCount() {
    if (customersInShopCount <= 0) {
        Engine::Log::warn("Shop: a shopper left an empty store; the count stays 0");
        return;
    }
    --customersInShopCount;
}

// Called when a counted rack empties or goes away. At a limit of 0, ShopIsFull is true even with
// nobody inside, since 0 >= 0.
void Shop::DecrementMaxCustomersInShopCount() {
    if (maxCustomersInShopCount <= 0) {
        Engine::Log::warn("Shop: the shopper limit is already 0");
        return;
    }
    --maxCustomersInShopCount;
}

bool Shop::TakePlace(const Engine::Ref<Engine::Component>& customer, Rack*& rack) {
    rack = nullptr;
    // Candidates are gathered first so that the draw is among eligible racks only. Goods still
    // flying to a rack do not make it stocked.
    std::vector<Rack*> free;
    for (auto& r : racks)
        if (r && r->gameObject().activeInHierarchy() && !r->claimant() && !r->IsEmpty()) free.push_back(r.get());
    if (free.empty()) return false;
    rack = free[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(free.size())))];
    rack->SetCustomer(customer);
    return true;
}

void Shop::FreePlace(Rack* rack) {
    if (rack) rack->SetCustomer(nullptr);
}

void Shop::FreePlace(Rack* rack, const Engine::Ref<Engine::Component>& customer) {
    if (rack && customer && rack->claimant() == customer) rack->SetCustomer(nullptr);
}

void Shop::ReleaseCustomer(const Engine::Ref<Engine::Component>& customer) {
    // Null entries need no filter here, as FreePlace ignores a null rack.
    for (auto& r : racks) FreePlace(r.get(), customer);
}

void Shop::CollectRacks() {
    racks.clear();
    auto builds = gameObject().GetComponentsInChildren<BuildableObject>(true);
    for (auto* r : gameObject().GetComponentsInChildren<Rack>(true)) {
        // A rack waiting to be built is inactive, but some buildable names it as its buildObject.
        const bool built = std::any_of(builds.begin(), builds.end(), [&](auto* b) { return b->buildObject.get() == &r->gameObject(); });
        // A rack of an area not bought yet is switched off, and counts once the area opens.
        const bool inArea = r->gameObject().GetComponentInParent<UnlockableArea>(true) != nullptr;
        // An inactive rack with neither reason is left out, and so is never offered to shoppers,
        // saved, or included in the unlocked ratio.
        if (r->gameObject().activeInHierarchy() || built || inArea) racks.emplace_back(r);
    }
}

void Shop::Start() {
    if (auto* state = GameState::Instance())
        roundToken_ = state->OnRoundStateChange.add([self = Engine::Ref<Shop>(this)](RoundState) {
            if (self) self->OnRoundStateChanged();
        });
    // Comes before Restore, which completes some of these buildables and sets the remaining cost
    // of others.
    for (auto* b : gameObject().GetComponentsInChildren<BuildableObject>(true)) b->Initialize();
    CollectRacks();
    Restore();
    // The player's bag slots wear this store's bags (the bags flying from the
    // storage are copies of the slots, so they do too).
    if (auto* player = PlayerCharacter::Instance())
        if (auto* inventory = player->Inventory())
            for (auto& bag : inventory->bags)
                if (bag) LevelBagMaterial::ApplyTo(world(), *bag);
    if (nextLevelBuildableObject) {
        // Opened first, because the next line destroys the object.
        nextLevelBuildableObject->ForceOpen();
        world().Destroy(&nextLevelBuildableObject->gameObject());
    }
}

void Shop::OnDestroy() {
    if (auto* state = GameState::Instance(); state && roundToken_) state->OnRoundStateChange.remove(roundToken_);
    roundToken_ = 0;
}

// The three lists follow one pattern: find the object by name, apply the entry, keep it. Entries
// that no longer apply are dropped, and a list is written back only if it shrank, so 5 names with
// 4 found leaves 4 saved. Finished builds go first because the later steps depend on them.
void Shop::Restore() {
    auto* progress = StoreProgressOf(world());
    if (!progress) {
        Engine::Log::warn("Shop '{}': no saved progress to restore from", gameObject().name());
        return;
    }
    // Finished builds.
    auto built = progress->GetBuiltObjectsNameArray();
    std::vector<std::string> keptBuilt;
    for (auto& name : built) {
        auto* g = world().Find(name);
        auto* b = g ? g->GetComponent<BuildableObject>() : nullptr;
        if (!b) continue;
        b->CompleteBuild(true);
        keptBuilt.push_back(name);
    }
    // Comparing sizes is enough, since the kept list is the saved one with entries left out.
    if (keptBuilt.size() != built.size()) progress->ReplaceBuiltObjectsArray(keptBuilt);
    // A cashier hired from the staff menu in a save that predates recording the desk side.
    CashboxCashierSide::TakeOffSaleOnceHired(world());
    // Partly paid builds.
    auto states = progress->GetBuildsStateArray();
    std::vector<IStoreProgress::BuildState> keptStates;
    for (auto& s : states) {
        auto* g = world().Find(s.BuildableName);
        auto* b = g ? g->GetComponent<BuildableObject>() : nullptr;
        // A build listed as both finished and partly paid counts as finished; applying the old
        // entry would put a cost back on it.
        if (!b || std::find(keptBuilt.begin(), keptBuilt.end(), s.BuildableName) != keptBuilt.end()) continue;
        b->SetResidualCost(s.MoneyToComplete);
        keptStates.push_back(s);
    }
    if (keptStates.size() != states.size()) progress->ReplaceBuildsStateArray(keptStates);
    // Goods on the racks (a rack built above is active by now).
    auto saved = progress->GetRacksStateArray();
    std::vector<IStoreProgress::RackState> keptRacks;
    for (auto& s : saved) {
        auto* g = world().Find(s.RackName);
        auto* r = g ? g->GetComponent<Rack>() : nullptr;
        if (!r || !g->activeInHierarchy()) continue;
        // Also marks the rack as restored, so its empty-at-start setting will not clear these
        // goods later.
        r->SetActiveItems(s.Items);
        keptRacks.push_back(s);
    }
    if (keptRacks.size() != saved.size()) progress->ReplaceRacksItemsStateArray(keptRacks);
}

bool Shop::RackSaveAllowed() const {
    using System::PlayerPrefsHolder;
    using System::PlayerPrefsType;
    if (PlayerPrefsHolder::GetIntKey(PlayerPrefsType::TutorialComplete) == 1) return true;
    const int step = PlayerPrefsHolder::GetIntKey(PlayerPrefsType::TutorialStep);
    // Until the tutorial is complete, racks are saved from step 5 with the switch on and from step
    // 2 otherwise. An unset switch counts as off, and is tested first because calling an empty
    // std::function throws.
    return (newOnboarding && newOnboarding()) ? step > 4 : step > 1;
}

void Shop::SaveRacksAndBuildsStateProgress() {
    auto* progress = StoreProgressOf(world());
    if (!progress) return;
    if (RackSaveAllowed()) {
        // Full racks are saved too: a rack stocked to the top comes back full, not
        // as the scene left it (which may be empty).
        std::vector<IStoreProgress::RackState> entries;
        // Only landed goods are in ItemsLeft, so bags in flight are not saved. An inactive rack is
        // skipped, and the replacement below drops its earlier entry.
        for (auto& r : racks)
            if (r && r->gameObject().activeInHierarchy()) entries.push_back({r->gameObject().name(), r->ItemsLeft()});
        // With no active rack to report, the previously saved stock is left as it was.
        if (!entries.empty()) progress->ReplaceRacksItemsStateArray(entries);
    }
    std::vector<IStoreProgress::BuildState> builds;
    // Partly paid means strictly between nothing left and the full price: of a default cost of
    // 100, 40 is saved, while 0 and 100 are not.
    for (auto* b : gameObject().GetComponentsInChildren<BuildableObject>(true))
        if (b->Cost() > 0 && b->Cost() < b->DefaultCost()) builds.push_back({b->gameObject().name(), b->Cost()});
    // Written even when empty, unlike the racks, so that the entry of a build finished since the
    // last save disappears.
    progress->ReplaceBuildsStateArray(builds);
}

void Shop::SetCustomersSpeed() {
    for (auto* c : world().FindObjectsOfType<Customer>()) c->SetSpeed();
}

void Shop::OnApplicationPause(bool paused) {
    // Coming back from a pause also arrives here, with false, and saves nothing.
    if (paused) SaveRacksAndBuildsStateProgress();
}

void Shop::OnApplicationQuit() { SaveRacksAndBuildsStateProgress(); }

} // namespace Brindlex::Gameplay
