/*
 * Sends pulses to one process-wide backend, provided the shared on/off flag is set.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/ProcessState.h"
#include "platform/haptics/NullHapticsBackend.h"

namespace Engine {

namespace {
struct HapticsState {
    std::shared_ptr<HapticsBackend> backend = std::make_shared<NullHapticsBackend>();
    bool enabled = true;
};
HapticsState& state() {
    static HapticsState s;
    return s;
}
// A process reset drops the installed backend for a null one and switches pulses back on.
[[maybe_unused]] const bool kHapticsReset = ProcessState::OnReset("haptics", [] { state() = HapticsState{}; });
} // namespace

void Haptics::Play(HapticPulse pulse) {
    auto& s = state();
    if (s.enabled && s.backend) s.backend->Pulse(pulse);
}

void Haptics::SetEnabled(bool enabled) { state().enabled = enabled; }
bool Haptics::enabled() { return state().enabled; }

std::shared_ptr<HapticsBackend> Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
    auto& s = state();
    auto previous = std::move(s.backend);
    // Swapping null for a do-nothing backend keeps Play working after a caller clears it.
    s.backend = backend ? std::move(backend) : std::make_shared<NullHapticsBackend>();
    return previous;
}

} // namespace Engine
