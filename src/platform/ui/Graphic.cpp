/*
 * Links a graphic to its RectTransform, and unlinks it only if still the current one.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

namespace Engine {
void Graphic::attach(RectTransform& r) { r.graphic = this; }
void Graphic::detach(RectTransform& r) { if (r.graphic == this) r.graphic = nullptr; }
} // namespace Engine
