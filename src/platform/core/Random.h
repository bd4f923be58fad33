#pragma once
// The one seeded random source, with the game's ranges:
//   value()            float in [0, 1]
//   range(float,float) both ends included
//   range(int,int)     minimum included, maximum excluded
#include <cstdint>

namespace Engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    uint32_t nextU32();
    float value();
    float range(float min, float max);
    int range(int min, int max);

    // The process-wide source the game draws from; `--seed` reseeds it.
    static Random& global();
    static void initState(uint64_t seed) { global().reseed(seed); }
    static float Value() { return global().value(); }
    static float Range(float min, float max) { return global().range(min, max); }
    static int Range(int min, int max) { return global().range(min, max); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace Engine
