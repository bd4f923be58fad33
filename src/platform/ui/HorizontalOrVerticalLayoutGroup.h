#pragma once
// Children in a row (horizontal) or a column (vertical), with spacing; the
// group can control their sizes (from their preferred sizes) and hand out
// spare room to the flexible ones.
#include "platform/ui/LayoutGroup.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;

    void CalculateSizes(RectTransform& self, const std::vector<RectTransform*>& children) override;
    void SetChildren(RectTransform& self, const std::vector<RectTransform*>& children) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    template <class T> static void AddFields(FieldList<T>& f) {
        f("padding", inherited<T>(&T::padding))("childAlignment", inherited<T>(&T::childAlignment))("spacing", inherited<T>(&T::spacing))("childControlWidth", inherited<T>(&T::childControlWidth))(
            "childControlHeight", inherited<T>(&T::childControlHeight))("childForceExpandWidth", inherited<T>(&T::childForceExpandWidth))(
            "childForceExpandHeight", inherited<T>(&T::childForceExpandHeight))("reverseArrangement", inherited<T>(&T::reverseArrangement));
    }

private:
    void childSizes(const RectTransform& c, int axis, float& min, float& pref, float& flex) const;
    bool vertical_;
};

} // namespace Engine
