#include "platform/core/Random.h"

#include "platform/core/ProcessState.h"

namespace Engine {

// PCG32 (O'Neill): small, fast and the same on every machine.
void Random::reseed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift; the tiny bias is irrelevant for a game.
    auto pick = (static_cast<uint64_t>(nextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(pick));
}

namespace {
constexpr uint64_t kStartSeed = 20261222;  // the seed of a run without --seed
[[maybe_unused]] const bool kRandomReset = ProcessState::OnReset("random source", [] { Random::global().reseed(kStartSeed); });
} // namespace

Random& Random::global() {
    static Random r(kStartSeed);
    return r;
}

} // namespace Engine
