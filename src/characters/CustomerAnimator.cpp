/*
 * Registers the shopper's animator component, whose code is all in the header.
 */
#include "characters/CustomerAnimator.h"

using Brindlex::Gameplay::CustomerAnimator;
BOUTIQUE_COMPONENT(CustomerAnimator)
