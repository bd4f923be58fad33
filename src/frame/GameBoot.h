#pragma once
// Brings a world up the way the game starts: the content scenes registered, the
// publisher SDK ticking on the world's frames, and the first scene of the build
// (the start-up scene) loaded. The program and the tests share it.
#include <string>

namespace Engine {
class World;
class Scene;
}

namespace Brindlex::Utilities {

class GameBoot {
public:
    GameBoot() = delete;
    // The name at index 0 of content/scenes/build.json, or empty.
    static std::string FirstSceneName();
    // Registers the scenes, attaches the SDK (already installed) and loads the
    // first scene. Returns it, or nothing (logged) when the build has none.
    static Engine::Scene* Boot(Engine::World& world);
};

} // namespace Brindlex::Utilities
