/*
 * Picks the vertical direction of the shared layout code by passing true to its base, whose fields
 * it exposes unchanged.
 */
#pragma once
#include "platform/core/Registry.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void Fields(FieldList<VerticalLayoutGroup>& f) { AddFields(f); }
};

} // namespace Engine
