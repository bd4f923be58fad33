/*
 * Registers the vertical layout group as a component with the engine.
 */
#include "platform/ui/VerticalLayoutGroup.h"

namespace Engine {
BOUTIQUE_COMPONENT(VerticalLayoutGroup)
} // namespace Engine
