#pragma once

#include <array>
#include <cstddef>

#include "scene/scene.h"

namespace motifs {

/// Which LEDs an image lights, [row - First_Grid_Row][column] for grid rows 1..6, columns 0..5:
/// what the grid, a thumbnail, a picture and a board show of it.
using LitCells = std::array<std::array<bool, Grid_Columns>, Grid_Rows>;

/// The grid's cells for which `is_lit(row, column)` holds, rows First_Grid_Row..Last_Grid_Row.
template <typename IsLit> LitCells lit_cells_where(IsLit is_lit) {
    LitCells lit{};
    for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            lit[static_cast<std::size_t>(row - First_Grid_Row)][static_cast<std::size_t>(column)] =
                is_lit(row, column);
        }
    }
    return lit;
}

/// The LEDs image slot `image` of the store lights: the cells holding 1, as the grid shows them.
inline LitCells lit_cells(const Scene& scene, int image) {
    return lit_cells_where(
        [&](int row, int column) { return scene.cell(row, column, image) == 1; });
}

/// How many LEDs `lit` lights.
inline int lit_count(const LitCells& lit) {
    int count = 0;
    for (const auto& row : lit) {
        for (const bool cell : row) {
            count += cell ? 1 : 0;
        }
    }
    return count;
}

} // namespace motifs
