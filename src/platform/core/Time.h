#pragma once
// Game time, unscaled time, real time, the time scale and the fixed step.
// The world advances it once per frame; tests drive it by hand (manual clock).
#include <cstdint>

namespace Engine {

struct TimeState {
    float deltaTime = 0;          // scaled seconds of this frame (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // scaled seconds since start (frozen at time scale 0)
    double unscaledTime = 0;      // unscaled seconds since start
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch never runs more fixed steps than this
    int targetFrameRate = 60;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the current world's time, the way game code reads it.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static uint64_t frameCount();
    static TimeState& state();
};

} // namespace Engine
