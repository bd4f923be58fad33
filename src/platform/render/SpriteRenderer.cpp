/*
 * Invokes the component macro for SpriteRenderer, whose members are defined inline.
 */
#include "platform/render/SpriteRenderer.h"

namespace Engine {

BOUTIQUE_COMPONENT(SpriteRenderer)

} // namespace Engine
