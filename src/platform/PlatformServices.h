#pragma once
// Puts the engine services a game world needs into a world: input, the UI
// system (with world labels projected through the main camera), the renderer
// (the given backend, or the null one for headless runs and tests), sound (OpenAL
// with a window, the null backend without) and the
// pointer questions game code asks. Physics and navigation come on first use.
#include <memory>

namespace Engine {

class World;
class RenderBackend;

class PlatformServices {
public:
    PlatformServices() = delete;
    static void Install(World& world, std::unique_ptr<RenderBackend> backend = nullptr);
};

} // namespace Engine
