/*
 * Registers the component; its handlers are defined inline in the header.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/core/Registry.h"

namespace Engine {
BOUTIQUE_COMPONENT(EventTrigger)
} // namespace Engine
