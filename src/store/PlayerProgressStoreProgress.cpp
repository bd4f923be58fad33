/*
 * Answers the store's progress calls from the running PlayerProgressManager. StoreProgressOf picks
 * who answers: the world's own service first, then the one shared forwarder, or null. Each
 * forwarding method checks Available again, because a caller may still hold the forwarder after
 * the manager has gone; reads then give an empty or zero answer and writes are dropped.
 */
#include "store/PlayerProgressStoreProgress.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

using System::Progression::PlayerProgressManager;

namespace {
// Dereferences without a check, so call it only after Available has returned true.
PlayerProgressManager& Manager() { return *PlayerProgressManager::Instance(); }
} // namespace

IStoreProgress* StoreProgressOf(Engine::World& world) {
    // Tested before the manager, so a service set on the world wins even while a manager runs.
    if (auto* service = world.service<IStoreProgress>()) return service;
    if (!PlayerProgressStoreProgress::Available()) return nullptr;
    // One object serves every world and lives until the program ends, so callers must not delete
    // the pointer they get.
    static PlayerProgressStoreProgress manager;  // stateless: it asks the running manager each time
    return &manager;
}

bool PlayerProgressStoreProgress::Available() { return PlayerProgressManager::Instance() != nullptr; }

std::vector<std::string> PlayerProgressStoreProgress::GetBuiltObjectsNameArray() {
    // An empty list here can mean either no manager or nothing built; the caller can't tell which.
    return Available() ? Manager().GetBuiltObjectsNameArray() : std::vector<std::string>{};
}
std::vector<IStoreProgress::BuildState> PlayerProgressStoreProgress::GetBuildsStateArray() {
    return Available() ? Manager().GetBuildsStateArray() : std::vector<BuildState>{};
}
std::vector<IStoreProgress::RackState> PlayerProgressStoreProgress::GetRacksStateArray() {
    return Available() ? Manager().GetRacksStateArray() : std::vector<RackState>{};
}
void PlayerProgressStoreProgress::AddBuiltObjectName(const std::string& name, bool isConnectedToLevel) {
    if (Available()) Manager().AddBuiltObjectName(name, isConnectedToLevel);
}
void PlayerProgressStoreProgress::ReplaceBuiltObjectsArray(std::vector<std::string> names) {
    if (Available()) Manager().ReplaceBuiltObjectsArray(std::move(names));
}
void PlayerProgressStoreProgress::ReplaceBuildsStateArray(std::vector<BuildState> states) {
    if (Available()) Manager().ReplaceBuildsStateArray(std::move(states));
}
void PlayerProgressStoreProgress::ReplaceRacksItemsStateArray(std::vector<RackState> states) {
    if (Available()) Manager().ReplaceRacksItemsStateArray(std::move(states));
}
int64_t PlayerProgressStoreProgress::CashboxMoney() { return Available() ? Manager().CashboxMoney() : 0; }
void PlayerProgressStoreProgress::SaveCashboxMoney(int64_t money) {
    if (Available()) Manager().SaveCashboxMoney(money);
}
// Without a manager the && stops before Manager() is reached and the answer is false.
bool PlayerProgressStoreProgress::CashierBought() { return Available() && Manager().CashierBought(); }
void PlayerProgressStoreProgress::BuyCashier() {
    if (Available()) Manager().BuyCashier();
}
float PlayerProgressStoreProgress::GetGradeValue(System::Progression::UpgradeType type) {
    // Zero stands for both cases without a value: no manager, which is silent, and a lookup that
    // throws, which is logged below.
    if (!Available()) return 0;
    // The exception ends here, so an upgrade type the manager has no value for costs a warning on
    // each call and doesn't unwind into store code.
    try {
        return Manager().GetGradeValue(type);
    } catch (const std::exception& e) {
        Engine::Log::warn("Store: no {} value in the store's upgrades ({})", System::Progression::UpgradeTypeName(type), e.what());
        return 0;
    }
}

} // namespace Brindlex::Gameplay
