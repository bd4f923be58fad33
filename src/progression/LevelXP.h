#pragma once
// One experience level of the ladder, content/XP_LEVELS/<n>.json (1-based): the
// absolute point total that completes it and what completing it gives. Past the
// last file the ladder goes on without records (10000 more points a level).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace Brindlex::Settings {

class LevelXP {
public:
    int32_t xpToFinish = 50;           // kept for the content tools; the game reads the target
    int32_t targetXP_Points = 1000;    // absolute total at which this level is completed
    int64_t normal_currency = 1000;    // soft-currency reward
    int64_t hard_currency = 0;         // gold bars
    int32_t areaToUnlock = -1;         // above 0: completing opens that map area instead of paying
    std::vector<std::string> listOfNewItems;  // pictures of items newly available

    // The record of a 1-based level, or absent (level <= 0, no file, or a file
    // that does not read). Looked up once per level and run; a missing file is no
    // error (the ladder's end), a broken one is logged once.
    static std::shared_ptr<const LevelXP> Load(int level);
    // Forget the cached records (tests, content reloads).
    static void ResetCache();

    static void Fields(Engine::FieldList<LevelXP>& f) {
        f("xpToFinish", &LevelXP::xpToFinish)("targetXP_Points", &LevelXP::targetXP_Points)("normal_currency", &LevelXP::normal_currency)
         ("hard_currency", &LevelXP::hard_currency)("areaToUnlock", &LevelXP::areaToUnlock)("listOfNewItems", &LevelXP::listOfNewItems);
    }
};

} // namespace Brindlex::Settings
