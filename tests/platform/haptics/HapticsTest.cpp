/*
 * Puts a recording backend in place of the process-wide haptics one and checks which pulses
 * arrive, and in what order, as haptics are switched off and on and the former backend returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/haptics/Haptics.h"

namespace Engine::Testing {

namespace {
struct RecordingBackend : HapticsBackend {
    std::vector<HapticPulse> pulses;
    void Pulse(HapticPulse p) override { pulses.push_back(p); }
};
} // namespace

TEST(Haptics, PulsesReachTheBackendOnlyWhileEnabled) {
    auto rec = std::make_shared<RecordingBackend>();
    auto previous = Haptics::SetBackend(rec);
    Haptics::SetEnabled(true);
    Haptics::LightImpact();
    Haptics::MediumImpact();
    Haptics::Success();
    Haptics::Selection();
    Haptics::SetEnabled(false);
    Haptics::LightImpact();
    EXPECT_FALSE(Haptics::enabled());
    // Switched on again first, so that the last pulse misses our backend because of the swap.
    Haptics::SetEnabled(true);
    Haptics::SetBackend(previous);
    Haptics::Success();  // goes to the restored backend, not ours
    EXPECT_EQ(rec->pulses, (std::vector<HapticPulse>{HapticPulse::LightImpact, HapticPulse::MediumImpact, HapticPulse::Success, HapticPulse::Selection}));
}

} // namespace Engine::Testing
