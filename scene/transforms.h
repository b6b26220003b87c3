#pragma once

#include "scene/scene.h"

namespace motifs {

/// What the transform commands do to the image on the grid.
enum class ImageTransform {
    Shift_Left, // every cell one column to the left; the first column comes round to the last
    Shift_Right,
    Shift_Up,
    Shift_Down,
    Rotate_Clockwise, // a quarter turn
    Rotate_Counter_Clockwise,
    Mirror, // left and right change places
    Flip,   // top and bottom change places
    Invert, // a lit cell (1) goes dark (0), any other value lights (1)
};

/// Applies `transform` to the 36 grid cells (rows 1..6, columns 0..5) of slot `image`; the
/// stored rows and columns the grid never shows stay as they are. Cells keep their values as
/// they move, whatever they hold.
void transform_cells(Scene& scene, int image, ImageTransform transform);

} // namespace motifs
