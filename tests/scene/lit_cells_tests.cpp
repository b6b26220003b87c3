#include "scene/lit_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace motifs {
namespace {

// The grid drawn a row a string, '#' lit, top row first.
LitCells drawn(const std::array<std::string_view, Grid_Rows>& rows) {
    LitCells lit{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            lit[row][column] = rows[row][column] == '#';
        }
    }
    return lit;
}

// A cell shows lit only holding 1, as on the grid; the rows and columns outside the grid and
// the other slots stay out.
TEST(LitCells, AreTheGridsPartOfTheStore) {
    Scene scene;
    scene.cell(1, 0, 7) = 1;
    scene.cell(6, 5, 7) = 1;
    scene.cell(3, 3, 7) = 2;
    scene.cell(4, 4, 7) = -1;
    scene.cell(0, 1, 7) = 1;
    scene.cell(7, 1, 7) = 1;
    scene.cell(2, 6, 7) = 1;
    scene.cell(2, 2, 8) = 1;
    const LitCells lit = lit_cells(scene, 7);
    EXPECT_EQ(lit, drawn({"#.....", "......", "......", "......", "......", ".....#"}));
    EXPECT_EQ(lit_count(lit), 2);
}

// Rows count from the grid's top row, columns from the left: the corners tell them apart.
TEST(LitCells, WhereTakesGridRowsAndColumns) {
    const LitCells lit = lit_cells_where([](int row, int column) {
        return (row == First_Grid_Row && column == 1) ||
               (row == Last_Grid_Row - 1 && column == Grid_Columns - 1);
    });
    EXPECT_EQ(lit, drawn({".#....", "......", "......", "......", ".....#", "......"}));
    EXPECT_EQ(lit_count(drawn({"######", "######", "######", "######", "######", "######"})),
              Grid_Rows * Grid_Columns);
    EXPECT_EQ(lit_count(LitCells{}), 0);
}

} // namespace
} // namespace motifs
