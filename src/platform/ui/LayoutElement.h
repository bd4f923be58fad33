#pragma once
// Overrides the sizes a layout group reads for this element; values below 0
// are unset. ignoreLayout takes the element out of its parent's layout.
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class LayoutElement final : public UiBehaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    static void Fields(FieldList<LayoutElement>& f);

protected:
    void attach(RectTransform& r) override;
    void detach(RectTransform& r) override;
};

} // namespace Engine
