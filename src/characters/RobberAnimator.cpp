/*
 * Registers RobberAnimator as a component; its behaviour is defined inline in the class.
 */
#include "characters/RobberAnimator.h"

using Brindlex::Gameplay::RobberAnimator;
BOUTIQUE_COMPONENT(RobberAnimator)
