#pragma once
#include <cstdint>

namespace Brindlex::Gameplay {

// The two top-level scenes: GAME is "CoreGameplay", MAP is "Overworld".
enum class SceneToLoadType : int32_t { GAME = 0, MAP = 1 };

inline const char* SceneNameOf(SceneToLoadType type) { return type == SceneToLoadType::MAP ? "Overworld" : "CoreGameplay"; }

} // namespace Brindlex::Gameplay
