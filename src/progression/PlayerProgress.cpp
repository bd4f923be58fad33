#include "progression/PlayerProgress.h"

#include "platform/core/Log.h"

namespace Brindlex::System::Progression {

PlayerProgress PlayerProgress::CreateNew() {
    PlayerProgress p;
    Engine::Log::info("initialize levels of count:{}", kLevelsCount);
    return p;
}

LevelProgress& PlayerProgress::Level(int index) {
    if (index < 0) index = 0;
    // A level index this far out is no store the game has; keep the list sane.
    constexpr int kMaxLevels = 4096;
    if (index >= kMaxLevels) index = kMaxLevels - 1;
    if (static_cast<size_t>(index) >= LevelsProgress.size()) LevelsProgress.resize(static_cast<size_t>(index) + 1);
    return LevelsProgress[static_cast<size_t>(index)];
}

} // namespace Brindlex::System::Progression
