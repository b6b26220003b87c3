#include "scene/transforms.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace motifs {

namespace {

static_assert(Grid_Rows == Grid_Columns, "a quarter turn keeps the grid square");
constexpr int Last = Grid_Columns - 1;

struct Place {
    int row; // 0..5 from the grid's top
    int column;
};

// Where the cell that lands at `to` comes from.
Place source_of(Place to, ImageTransform transform) {
    const auto [row, column] = to;
    switch (transform) {
    case ImageTransform::Shift_Left:
        return {row, (column + 1) % Grid_Columns};
    case ImageTransform::Shift_Right:
        return {row, (column + Last) % Grid_Columns};
    case ImageTransform::Shift_Up:
        return {(row + 1) % Grid_Rows, column};
    case ImageTransform::Shift_Down:
        return {(row + Last) % Grid_Rows, column};
    case ImageTransform::Rotate_Clockwise:
        return {Last - column, row};
    case ImageTransform::Rotate_Counter_Clockwise:
        return {column, Last - row};
    case ImageTransform::Mirror:
        return {row, Last - column};
    case ImageTransform::Flip:
        return {Last - row, column};
    case ImageTransform::Invert:
        break;
    }
    return to;
}

} // namespace

void transform_cells(Scene& scene, int image, ImageTransform transform) {
    std::array<std::array<std::int16_t, Grid_Columns>, Grid_Rows> before{};
    for (int row = 0; row < Grid_Rows; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            before[row][column] = scene.cell(First_Grid_Row + row, column, image);
        }
    }
    for (int row = 0; row < Grid_Rows; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            const Place from = source_of({row, column}, transform);
            std::int16_t value = before[from.row][from.column];
            if (transform == ImageTransform::Invert) {
                value = value == 1 ? 0 : 1;
            }
            scene.cell(First_Grid_Row + row, column, image) = value;
        }
    }
}

} // namespace motifs
