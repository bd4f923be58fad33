#pragma once
// What the map reads and writes of the experience layer: the level the player has
// reached (XP_LEVEL_CURRENT), the level the map has already shown opening
// (XP_LEVEL_OLD), a statue's experience award, and the "user has the map layer"
// mark. The experience handler (XPHandler) plugs its own answers in; until it
// does, the answers come straight from the saved progress, so blockers and
// statues work on any save.
//
// Seam "experience": XPHandler.StatueBuildComplete, XPHandler.SetUserWithMeta.
#include <functional>

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

struct XPLevelSource {
    std::function<int()> xpLevelCurrent;           // XP_LEVEL_CURRENT
    std::function<int()> xpLevelOld;               // XP_LEVEL_OLD
    std::function<void(int)> saveXpLevelOld;       // XP_LEVEL_OLD := level, saved now
    std::function<void(int)> statueBuildComplete;  // a statue's experience, without factors
    std::function<void()> setUserWithMeta;

    int XP_LEVEL_CURRENT() const;
    int XP_LEVEL_OLD() const;
    void SaveXP_LEVEL_OLD(int level) const;
    void StatueBuildComplete(int xpToAdd) const;
    void SetUserWithMeta() const;

    // The world's source, made empty (progress-backed) on first use.
    static XPLevelSource& Of(Engine::World& world);
};

} // namespace Brindlex::Gameplay
