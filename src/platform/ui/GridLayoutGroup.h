/*
 * Declares a layout group that places children in equal cells, with the column count fixed,
 * derived from a row count, or fitted to the width.
 */
#pragma once
// Children in a grid of equal cells, filled row by row from the top-left.
#include "platform/core/Registry.h"
#include "platform/ui/LayoutGroup.h"

namespace Engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup final : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    // Columns or rows, as the constraint says; Flexible ignores it, and values below 1 count as 1.
    int constraintCount = 2;
    static void Fields(FieldList<GridLayoutGroup>& f);

    void CalculateSizes(RectTransform& self, const std::vector<RectTransform*>& children) override;
    void SetChildren(RectTransform& self, const std::vector<RectTransform*>& children) override;
    // Width matters only when Flexible, count only with FixedRowCount. The result is at least 1,
    // so callers can divide by it.
    int ColumnsFor(float width, int count) const;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::GridConstraint, {{"Flexible", Engine::GridConstraint::Flexible}, {"FixedColumnCount", Engine::GridConstraint::FixedColumnCount},
    {"FixedRowCount", Engine::GridConstraint::FixedRowCount}})
