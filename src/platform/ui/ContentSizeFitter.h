#pragma once
// Sizes its element to the element's own minimum or preferred size (a text,
// or a layout group's content) on either axis.
#include "platform/core/Registry.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public UiBehaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    static void Fields(FieldList<ContentSizeFitter>& f);

    void Apply(RectTransform& r) const;  // the layout pass calls it

protected:
    void attach(RectTransform& r) override;
    void detach(RectTransform& r) override;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::FitMode, {{"Unconstrained", Engine::FitMode::Unconstrained}, {"MinSize", Engine::FitMode::MinSize}, {"PreferredSize", Engine::FitMode::PreferredSize}})
