#pragma once

#include <cstdint>

#include "scene/scene.h"

namespace motifs::bench {

/// Fills a 100-image scene whose images all differ, as a drawn scene's do: image i lights cell
/// k of the grid when bit k mod 7 of i is set.
inline void fill_every_image(Scene& scene) {
    scene.Nombre_Images = Image_Max;
    for (int image = 0; image < Slots; ++image) {
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                const int bit = (row - First_Grid_Row) * Grid_Columns + column;
                scene.cell(row, column, image) =
                    static_cast<std::int16_t>((image >> (bit % 7)) & 1);
            }
        }
    }
}

} // namespace motifs::bench
