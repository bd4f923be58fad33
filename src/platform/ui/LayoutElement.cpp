/*
 * Publishes the element's size overrides by storing a pointer to itself on its rectangle.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
BOUTIQUE_COMPONENT(LayoutElement)
void LayoutElement::Fields(FieldList<LayoutElement>& f) {
    f("ignoreLayout", &LayoutElement::ignoreLayout)("minWidth", &LayoutElement::minWidth)("minHeight", &LayoutElement::minHeight)(
        "preferredWidth", &LayoutElement::preferredWidth)("preferredHeight", &LayoutElement::preferredHeight)(
        "flexibleWidth", &LayoutElement::flexibleWidth)("flexibleHeight", &LayoutElement::flexibleHeight);
}
void LayoutElement::attach(RectTransform& r) { r.layoutElement = this; }
// Clears the link only while it still points here, so detaching an old element leaves a newer one
// in place.
void LayoutElement::detach(RectTransform& r) { if (r.layoutElement == this) r.layoutElement = nullptr; }
} // namespace Engine
