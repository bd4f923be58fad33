/*
 * Records the mask on its rectangle; detaching clears the link only if it is its own.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
BOUTIQUE_COMPONENT(RectMask2D)
void RectMask2D::attach(RectTransform& r) { r.mask = this; }
void RectMask2D::detach(RectTransform& r) { if (r.mask == this) r.mask = nullptr; }
} // namespace Engine
