/*
 * Adds a light to its world's render registry on enable and removes it on disable.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

BOUTIQUE_COMPONENT(Light)

void Light::OnEnable() { RenderRegistry::Of(world()).Add(this); }
void Light::OnDisable() { RenderRegistry::Of(world()).Remove(this); }

} // namespace Engine
