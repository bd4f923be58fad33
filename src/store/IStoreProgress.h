#pragma once
// What the store floor reads from and writes to the saved progress, named after
// the progress manager's own operations. In the game the manager answers
// (StoreProgressOf finds it); a world can put another answer in front of it as a
// service (world.setService<IStoreProgress>), which is how the store tests keep
// their saves in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "progression/BuildState.h"
#include "progression/RackState.h"
#include "progression/UpgradeType.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

class IStoreProgress {
public:
    using RackState = System::Progression::RackState;
    using BuildState = System::Progression::BuildState;

    virtual ~IStoreProgress() = default;
    virtual std::vector<std::string> GetBuiltObjectsNameArray() = 0;
    virtual std::vector<BuildState> GetBuildsStateArray() = 0;
    virtual std::vector<RackState> GetRacksStateArray() = 0;
    virtual void AddBuiltObjectName(const std::string& name, bool isConnectedToLevel) = 0;
    virtual void ReplaceBuiltObjectsArray(std::vector<std::string> names) = 0;
    virtual void ReplaceBuildsStateArray(std::vector<BuildState> states) = 0;
    virtual void ReplaceRacksItemsStateArray(std::vector<RackState> states) = 0;
    virtual int64_t CashboxMoney() = 0;
    virtual void SaveCashboxMoney(int64_t money) = 0;
    virtual bool CashierBought() = 0;
    // A cashier hired for the desk, kept for the store's next start.
    virtual void BuyCashier() = 0;
    virtual float GetGradeValue(System::Progression::UpgradeType type) = 0;
};

// The world's IStoreProgress service when one is set, else the running
// PlayerProgressManager; null when there is neither (nothing to restore or save).
IStoreProgress* StoreProgressOf(Engine::World& world);

} // namespace Brindlex::Gameplay
