#pragma once
// A price label with a bar that empties as the price is paid: the bar's x scale
// runs from its start scale (nothing paid) to 0 (all paid).
#include "ui/CostLabel.h"

namespace Brindlex::UI {

class ProgressBarCostLabel : public CostLabel {
public:
    Engine::Ref<Engine::GameObject> filledBar;
    float filledBarStartXScale = 1.0f;

    void SetCostValue(int64_t value, bool instant, float percent) override;

    static void Fields(Engine::FieldList<ProgressBarCostLabel>& f) {
        CostLabel::Fields(f);
        f("filledBar", &ProgressBarCostLabel::filledBar)("filledBarStartXScale", &ProgressBarCostLabel::filledBarStartXScale);
    }
};

} // namespace Brindlex::UI
