/*
 * Derives sizes and positions from one column count. ColumnsFor picks it from the constraint,
 * CalculateSizes turns it into the width and height the grid asks for, and SetChildren uses it
 * again to place the cells.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace Engine {

BOUTIQUE_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::Fields(FieldList<GridLayoutGroup>& f) {
    f("padding", inherited<GridLayoutGroup>(&GridLayoutGroup::padding))("childAlignment", inherited<GridLayoutGroup>(&GridLayoutGroup::childAlignment))("cellSize", &GridLayoutGroup::cellSize)(
        "spacing", &GridLayoutGroup::spacing)("constraint", &GridLayoutGroup::constraint)("constraintCount", &GridLayoutGroup::constraintCount);
}

int GridLayoutGroup::ColumnsFor(float width, int n) const {
    const int k = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) return k;
    // Rounds up, so 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
    if (constraint == GridConstraint::FixedRowCount) return std::max(1, (n + k - 1) / k);
    const float inner = width - paddingTotal(0);
    // Adding one spacing makes up for the last column having no gap after it: inner 320 with cells
    // of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 stops rounding from losing a column
    // that fits exactly.
    int cols = static_cast<int>(std::floor((inner + spacing.x + 0.001f) / std::max(1e-3f, cellSize.x + spacing.x)));
    return std::max(1, cols);
}

void GridLayoutGroup::CalculateSizes(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int n = static_cast<int>(children.size());
    int cols, minCols;
    if (constraint == GridConstraint::Flexible) {
        // Preferred width aims at a near-square grid: 10 children give 4 columns. The minimum is a
        // single column.
        cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        minCols = 1;
    } else {
        // Zero will do as the width, since neither fixed constraint reads it.
        cols = minCols = ColumnsFor(0, n);
    }
    auto width = [&](int c) { return paddingTotal(0) + cellSize.x * static_cast<float>(c) + spacing.x * static_cast<float>(std::max(0, c - 1)); };
    self.sizes.min.x = width(minCols);
    self.sizes.preferred.x = width(cols);
    // Height follows from the rect's current width, not the preferred one, so the width must be
    // settled before this height is right.
    const int actualCols = ColumnsFor(self.rect().width, n);
    const int rows = n == 0 ? 0 : (n + actualCols - 1) / actualCols;
    const float h = paddingTotal(1) + cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(std::max(0, rows - 1));
    self.sizes.min.y = self.sizes.preferred.y = h;
    self.sizes.flexible = {0, 0};
}

void GridLayoutGroup::SetChildren(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int n = static_cast<int>(children.size());
    // With no children cols would be 0 and the row count would divide by zero.
    if (n == 0) return;
    // Capped at the child count so that alignment works on the cells really used: 2 children where
    // 5 columns fit are centred as a pair.
    const int cols = std::min(ColumnsFor(self.rect().width, n), n);
    const int rows = (n + cols - 1) / cols;
    const float usedW = cellSize.x * static_cast<float>(cols) + spacing.x * static_cast<float>(cols - 1);
    const float usedH = cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1);
    // The space left over is shared out by the alignment fraction: 60 spare units at 0.5 shift the
    // grid by 30.
    const float x0 = padding.x + (self.rect().width - paddingTotal(0) - usedW) * alignment(0);
    const float y0 = padding.z + (self.rect().height - paddingTotal(1) - usedH) * alignment(1);
    for (int i = 0; i < n; ++i) {
        const int c = i % cols, r = i / cols;
        SetChildAlongAxis(*children[static_cast<size_t>(i)], 0, x0 + static_cast<float>(c) * (cellSize.x + spacing.x), cellSize.x, true);
        SetChildAlongAxis(*children[static_cast<size_t>(i)], 1, y0 + static_cast<float>(r) * (cellSize.y + spacing.y), cellSize.y, true);
    }
}

} // namespace Engine
