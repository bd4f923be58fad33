#pragma once
// The store's saves going to the player's progress file: every call forwards to
// PlayerProgressManager::Instance() (which writes the file on each change).
#include "store/IStoreProgress.h"

namespace Brindlex::Gameplay {

class PlayerProgressStoreProgress final : public IStoreProgress {
public:
    // True while a progress manager runs.
    static bool Available();

    std::vector<std::string> GetBuiltObjectsNameArray() override;
    std::vector<BuildState> GetBuildsStateArray() override;
    std::vector<RackState> GetRacksStateArray() override;
    void AddBuiltObjectName(const std::string& name, bool isConnectedToLevel) override;
    void ReplaceBuiltObjectsArray(std::vector<std::string> names) override;
    void ReplaceBuildsStateArray(std::vector<BuildState> states) override;
    void ReplaceRacksItemsStateArray(std::vector<RackState> states) override;
    int64_t CashboxMoney() override;
    void SaveCashboxMoney(int64_t money) override;
    bool CashierBought() override;
    void BuyCashier() override;
    // 0 when the store's upgrade table has no such ladder (the caller falls back).
    float GetGradeValue(System::Progression::UpgradeType type) override;
};

} // namespace Brindlex::Gameplay
