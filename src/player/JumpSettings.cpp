/*
 * Takes the jump values from the game settings, replaces unusable ones and turns frame time into
 * jump progress.
 */
#include "player/JumpSettings.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "platform/core/Log.h"

namespace Brindlex::Gameplay {

JumpSettings JumpSettings::Current() {
    JumpSettings s;
    auto* gs = Settings::GameSettings::Instance();
    if (!gs) return s;
    s.jumpHeight = std::isfinite(gs->jumpHeight) ? gs->jumpHeight : 0.0f;
    s.jumpTime = gs->jumpTime;
    // Written as a negated test so that NaN is caught too, along with zero, negative and infinite
    // times.
    if (!(s.jumpTime > 0) || !std::isfinite(s.jumpTime)) {
        static bool warned = false;
        if (!warned) {
            Engine::Log::warn("GameSettings.jumpTime is {} (must be above 0): jumps land at once", gs->jumpTime);
            warned = true;
        }
        s.jumpTime = 0;
    }
    return s;
}

float JumpSettings::Advance(float progress, float dt) const {
    if (jumpTime <= 0) return 1.0f;
    // With a time of 0.3, a step of 0.15 adds 0.5; from 0.9 that would be 1.4, so it is held at 1.
    return std::min(1.0f, progress + dt / jumpTime);
}

} // namespace Brindlex::Gameplay
