/*
 * Registers the animation parameter component, whose methods are inline, through
 * BOUTIQUE_COMPONENT.
 */
#include "characters/AnimatorParameters.h"

using Brindlex::Gameplay::AnimatorParameters;
BOUTIQUE_COMPONENT(AnimatorParameters)
