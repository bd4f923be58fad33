/*
 * Registers the blend-shape weights component, whose behaviour is all inline in its class.
 */
#include "characters/BlendShapeWeights.h"

using Brindlex::Gameplay::BlendShapeWeights;
BOUTIQUE_COMPONENT(BlendShapeWeights)
