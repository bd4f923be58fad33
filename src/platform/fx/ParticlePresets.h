#pragma once
// The store's ready-made effects. Each sets up a system's fields (call before
// Play, or on a system made with playOnAwake off).
#include "platform/core/Math.h"

namespace Engine {

class ParticleSystem;

class ParticlePresets {
public:
    // One puff of `count` bits flying out and fading: builds, pickups, pops.
    static void Burst(ParticleSystem& ps, Color color, int count = 30);
    // A gentle loop of rising glints: things worth walking to.
    static void Sparkles(ParticleSystem& ps, Color color = {1, 0.95f, 0.6f, 1});
    // A one-shot shower of tumbling paper in party colours: level ups, new areas.
    static void Confetti(ParticleSystem& ps);
    // Bills fluttering down from above: big pay-outs.
    static void MoneyRain(ParticleSystem& ps);
};

} // namespace Engine
