/*
 * Makes the row layout group available as a component; its behaviour is inherited.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

namespace Engine {
BOUTIQUE_COMPONENT(HorizontalLayoutGroup)
} // namespace Engine
