#include "ui/ProgressBarCostLabel.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace Brindlex::UI {

BOUTIQUE_COMPONENT(ProgressBarCostLabel)

void ProgressBarCostLabel::SetCostValue(int64_t value, bool instant, float percent) {
    CostLabel::SetCostValue(value, instant, percent);
    auto* bar = filledBar.get();
    if (!bar) return;
    // A fraction outside 0..1 (an overpaid build, not a number) never flips the bar.
    const float p = percent >= 0.0f ? std::min(percent, 1.0f) : 0.0f;
    auto s = bar->transform().localScale();
    s.x = filledBarStartXScale + (0.0f - filledBarStartXScale) * p;
    bar->transform().setLocalScale(s);
}

} // namespace Brindlex::UI
