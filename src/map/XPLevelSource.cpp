/*
 * Answers each experience question from its plugged-in function if there is one, and otherwise
 * from the progress manager or, for the map mark, from MetaLayerHooks. The choice is made again on
 * each call, so a function can be plugged in at any time.
 */
#include "map/XPLevelSource.h"

#include "platform/core/WorldService.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

using System::Progression::PlayerProgressManager;

XPLevelSource& XPLevelSource::Of(Engine::World& world) { return Engine::WorldService<XPLevelSource>(world); }

int XPLevelSource::XP_LEVEL_CURRENT() const {
    if (xpLevelCurrent) return xpLevelCurrent();
    auto* progress = PlayerProgressManager::Instance();
    // Level 1 stands in when there is no progress manager.
    return progress ? progress->GetLevelFromXP_POINTS() : 1;
}

int XPLevelSource::XP_LEVEL_OLD() const {
    if (xpLevelOld) return xpLevelOld();
    auto* progress = PlayerProgressManager::Instance();
    return progress ? progress->XP_LEVEL_OLD() : 1;
}

void XPLevelSource::SaveXP_LEVEL_OLD(int level) const {
    if (saveXpLevelOld) return saveXpLevelOld(level);
    // Without a progress manager nothing is saved.
    if (auto* progress = PlayerProgressManager::Instance()) progress->SaveXP_LEVEL_OLD(level);
}

void XPLevelSource::StatueBuildComplete(int xpToAdd) const {
    if (statueBuildComplete) return statueBuildComplete(xpToAdd);
    if (auto* progress = PlayerProgressManager::Instance()) progress->AddXP_POINTS(xpToAdd);
}

void XPLevelSource::SetUserWithMeta() const {
    if (setUserWithMeta) return setUserWithMeta();
    System::Progression::MetaLayerHooks::Current().SetUserWithMeta();
}

} // namespace Brindlex::Gameplay
