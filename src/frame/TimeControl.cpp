/*
 * Start sets the engine's time scale to 1 without reading slowMotionValue.
 */
#include "frame/TimeControl.h"

#include "platform/core/Time.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(TimeControl)

void TimeControl::Start() { Engine::Time::setTimeScale(1); }

} // namespace Brindlex::Utilities
