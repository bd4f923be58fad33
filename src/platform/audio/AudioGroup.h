#pragma once
// The mixer's groups: each has its own attenuation under the master one.
namespace Engine {

enum class AudioGroup { UI, SFX, Music };
constexpr int kAudioGroupCount = 3;

} // namespace Engine
