/*
 * Plain data for a control's tints, with Fields listing each member under its own name. By default
 * normal is white, highlighted dims slightly to 0.96, pressed drops to 0.78, and disabled takes
 * the pressed grey at half alpha.
 */
#pragma once
// The tints a control's graphic takes in each state.
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds, unscaled
    static void Fields(FieldList<ColorBlock>& f) {
        f("normalColor", &ColorBlock::normalColor)("highlightedColor", &ColorBlock::highlightedColor)("pressedColor", &ColorBlock::pressedColor)(
            "disabledColor", &ColorBlock::disabledColor)("colorMultiplier", &ColorBlock::colorMultiplier)("fadeDuration", &ColorBlock::fadeDuration);
    }
};

} // namespace Engine
