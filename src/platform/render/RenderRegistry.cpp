/*
 * Ties one registry of drawable components to a world through the world's service store.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/core/World.h"

namespace Engine {

RenderRegistry& RenderRegistry::Of(World& world) {
    if (auto* r = world.service<RenderRegistry>()) return *r;
    return world.setService(std::make_shared<RenderRegistry>());
}

} // namespace Engine
