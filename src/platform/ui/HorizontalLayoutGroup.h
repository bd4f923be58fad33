/*
 * Fixes the shared row-or-column layout to a row by passing false for vertical, and exposes the
 * inherited fields unchanged.
 */
#pragma once
#include "platform/core/Registry.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void Fields(FieldList<HorizontalLayoutGroup>& f) { AddFields(f); }
};

} // namespace Engine
