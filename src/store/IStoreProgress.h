#pragma once
// What the store floor reads from and writes to the saved progress. The progress
// manager answers it (an adapter is a world service: world.setService<IStoreProgress>);
// the names follow the manager's own operations so the adapter stays one line each.
#include <cstdint>
#include <string>
#include <vector>

#include "progression/UpgradeType.h"

namespace Brindlex::Gameplay {

struct SavedRack {
    std::string RackName;
    int32_t Items = 0;
    bool operator==(const SavedRack&) const = default;
};
struct SavedBuild {
    std::string BuildableName;
    int64_t MoneyToComplete = 0;
    bool operator==(const SavedBuild&) const = default;
};

class IStoreProgress {
public:
    virtual ~IStoreProgress() = default;
    virtual std::vector<std::string> GetBuiltObjectsNameArray() = 0;
    virtual std::vector<SavedBuild> GetBuildsStateArray() = 0;
    virtual std::vector<SavedRack> GetRacksStateArray() = 0;
    virtual void AddBuiltObjectName(const std::string& name, bool isConnectedToLevel) = 0;
    virtual void ReplaceBuiltObjectsArray(std::vector<std::string> names) = 0;
    virtual void ReplaceBuildsStateArray(std::vector<SavedBuild> states) = 0;
    virtual void ReplaceRacksItemsStateArray(std::vector<SavedRack> states) = 0;
    virtual int64_t CashboxMoney() = 0;
    virtual void SaveCashboxMoney(int64_t money) = 0;
    virtual float GetGradeValue(System::Progression::UpgradeType type) = 0;
};

// An in-memory progress: tests, and a store running without a progress file.
class MemoryStoreProgress : public IStoreProgress {
public:
    std::vector<std::string> built;
    std::vector<SavedBuild> builds;
    std::vector<SavedRack> racks;
    int64_t cashboxMoney = 0;
    float bagsTakeTime = 1.0f;
    float bagsCapacity = 0;
    int saves = 0;  // writes that would have reached the file

    std::vector<std::string> GetBuiltObjectsNameArray() override { return built; }
    std::vector<SavedBuild> GetBuildsStateArray() override { return builds; }
    std::vector<SavedRack> GetRacksStateArray() override { return racks; }
    void AddBuiltObjectName(const std::string& name, bool) override { built.push_back(name); ++saves; }
    void ReplaceBuiltObjectsArray(std::vector<std::string> names) override { built = std::move(names); ++saves; }
    void ReplaceBuildsStateArray(std::vector<SavedBuild> s) override { builds = std::move(s); ++saves; }
    void ReplaceRacksItemsStateArray(std::vector<SavedRack> s) override { racks = std::move(s); ++saves; }
    int64_t CashboxMoney() override { return cashboxMoney; }
    void SaveCashboxMoney(int64_t money) override { cashboxMoney = money; ++saves; }
    float GetGradeValue(System::Progression::UpgradeType type) override {
        return type == System::Progression::UpgradeType::BagsTakeTime ? bagsTakeTime : type == System::Progression::UpgradeType::PlayerBagsCapacity ? bagsCapacity : 0.0f;
    }
};

} // namespace Brindlex::Gameplay
