#pragma once
// The jump time and height every FlyObject and carried-pile bill uses, read from
// GameSettings with the bad values caught once: a jump time of 0 or less would
// divide by zero, so it is logged and the jump lands on its first frame.
namespace Brindlex::Gameplay {

struct JumpSettings {
    float jumpTime = 0.3f;   // seconds; 0 means "land at once"
    float jumpHeight = 1.0f;

    static JumpSettings Current();
    // Progress of a jump after `dt` more seconds (never divides by a zero time).
    float Advance(float progress, float dt) const;
};

} // namespace Brindlex::Gameplay
