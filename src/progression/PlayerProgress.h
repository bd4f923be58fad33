#pragma once
// The whole saved progress: what the player owns across stores at the top,
// one LevelProgress per store level. Member names are the progress file's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "progression/BuildState.h"
#include "progression/LevelProgress.h"

namespace Brindlex::System::Progression {

struct PlayerProgress {
    // Every progress holds at least this many store levels.
    static constexpr int kLevelsCount = 16;

    int64_t Money = 0;
    int32_t PlayerBagsCapacityGrade = 0;
    int32_t BagsTakeTimeGrade = 0;
    int32_t RollerSpeedGrade = 0;
    int32_t TeleportCooldownGrade = 0;
    std::vector<LevelProgress> LevelsProgress = std::vector<LevelProgress>(kLevelsCount);
    int64_t GoldBars = 0;
    int32_t XP_LEVEL_OLD = 1;
    int32_t XP_LEVEL_CURRENT = 1;
    int32_t XP_POINTS = 0;
    int32_t FAKE_NEXT_XP_MILESTONE = 10000;
    int32_t FAKE_PAST_XP_MILESTONE = 10000;
    std::vector<std::string> GlobalBuiltObjects;
    std::vector<BuildState> GlobalBuildsState;
    Engine::Vector3 LastPositionInOverworld{0, 0, 0};
    int64_t LastMoneyReward = 0;
    int64_t LastGoldReward = 0;
    int32_t XP_LAST_AMOUNT_ADDED = 0;
    int32_t UnlockedShops = 1;

    // A new player's progress (logs "initialize levels of count: 16").
    static PlayerProgress CreateNew();

    // The level entry, growing the list with default entries when `index` lies
    // beyond it (a Level preference ahead of the file). Negative indices read entry 0.
    LevelProgress& Level(int index);

    bool operator==(const PlayerProgress&) const = default;
};

} // namespace Brindlex::System::Progression
