/*
 * Stands in for the store's saved progress with plain public fields, so a test can set what was
 * saved before the run and read back what the store wrote. Getters hand out copies of the lists,
 * and a replace call swaps the whole list. Nothing outlives the object, so a restart is played by
 * keeping it or copying its fields.
 */
#pragma once
// The store's saves kept in memory, put in front of the progress manager as the
// world's IStoreProgress service; counts the writes that would reach the file.
#include <string>
#include <vector>

#include "store/IStoreProgress.h"

namespace BoutiqueTest {

class MemoryStoreProgress : public Brindlex::Gameplay::IStoreProgress {
public:
    std::vector<std::string> built;
    std::vector<BuildState> builds;
    std::vector<RackState> racks;
    int64_t cashboxMoney = 0;
    bool cashierBought = false;
    float bagsTakeTime = 1.0f;
    float bagsCapacity = 0;
    int saves = 0;

    std::vector<std::string> GetBuiltObjectsNameArray() override { return built; }
    std::vector<BuildState> GetBuildsStateArray() override { return builds; }
    std::vector<RackState> GetRacksStateArray() override { return racks; }
    // The flag is ignored, and a name added twice is stored twice.
    void AddBuiltObjectName(const std::string& name, bool) override { built.push_back(name); ++saves; }
    void ReplaceBuiltObjectsArray(std::vector<std::string> names) override { built = std::move(names); ++saves; }
    void ReplaceBuildsStateArray(std::vector<BuildState> s) override { builds = std::move(s); ++saves; }
    void ReplaceRacksItemsStateArray(std::vector<RackState> s) override { racks = std::move(s); ++saves; }
    int64_t CashboxMoney() override { return cashboxMoney; }
    void SaveCashboxMoney(int64_t money) override { cashboxMoney = money; ++saves; }
    bool CashierBought() override { return cashierBought; }
    void BuyCashier() override { cashierBought = true; }
    float GetGradeValue(Brindlex::System::Progression::UpgradeType type) override {
        using Brindlex::System::Progression::UpgradeType;
        // Two upgrade values can be set by a test; another type reads 0.
        return type == UpgradeType::BagsTakeTime ? bagsTakeTime : type == UpgradeType::PlayerBagsCapacity ? bagsCapacity : 0.0f;
    }
};

} // namespace BoutiqueTest
