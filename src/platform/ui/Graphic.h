#pragma once
// Base of everything a canvas draws (images, texts): a colour, whether ray
// casts hit it, and the tint that buttons put on it.
#include "platform/core/Math.h"
#include "platform/ui/LayoutSizes.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class UiMeshBuilder;

class Graphic : public UiBehaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    Color tint{1, 1, 1, 1};  // runtime: multiplied into the colour (button states)

    // Appends this element's geometry; alpha is the product of the canvas groups above.
    virtual void Populate(UiMeshBuilder& mesh, RectTransform& rect, float alpha) = 0;
    // The sizes this graphic asks for in layouts (text extent, sprite size).
    virtual void ComputeSizes(RectTransform& rect, LayoutSizes& sizes) {}

    Color finalColor(float alpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
    }

protected:
    void attach(RectTransform& r) override;
    void detach(RectTransform& r) override;
};

} // namespace Engine
