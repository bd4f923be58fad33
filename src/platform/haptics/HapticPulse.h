#pragma once
namespace Engine {
// The pulses the game asks for; a backend decides what each feels like.
enum class HapticPulse { LightImpact, MediumImpact, Success, Selection };
} // namespace Engine
