#include "progression/LevelXP.h"

#include <fmt/format.h>

#include <map>

#include "platform/core/Content.h"
#include "platform/core/ProcessState.h"

namespace Brindlex::Settings {

namespace LevelXPCache {
// Levels asked for every award: one look-up each, misses included.
std::map<int, std::shared_ptr<const LevelXP>>& Records() {
    static std::map<int, std::shared_ptr<const LevelXP>> records;
    static const bool registered = Engine::ProcessState::OnReset("experience level records", [] { Records().clear(); });
    (void)registered;
    return records;
}
} // namespace LevelXPCache

std::shared_ptr<const LevelXP> LevelXP::Load(int level) {
    if (level <= 0) return nullptr;
    auto& records = LevelXPCache::Records();
    if (auto it = records.find(level); it != records.end()) return it->second;
    const std::string path = fmt::format("XP_LEVELS/{}", level);
    std::shared_ptr<const LevelXP> record;
    // The end of the ladder is a missing file, not a fault: ask quietly first.
    if (Engine::Resources::ReadText(path)) record = Engine::Resources::LoadRecord<LevelXP>(path);
    records.emplace(level, record);
    return record;
}

void LevelXP::ResetCache() { LevelXPCache::Records().clear(); }

} // namespace Brindlex::Settings

BOUTIQUE_RECORD(Brindlex::Settings::LevelXP)
