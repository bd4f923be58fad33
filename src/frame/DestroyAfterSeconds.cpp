/*
 * Applies the component macro to a class otherwise defined inline in its header.
 */
#include "frame/DestroyAfterSeconds.h"

BOUTIQUE_COMPONENT(Brindlex::Utilities::DestroyAfterSeconds)
