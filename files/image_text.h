#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scene/scene.h"

namespace motifs {

/// One image as text, in the scene file's own form: its 64 cells row by row from row 0, column
/// by column, one value a line, each as a blank or a minus sign, the digits and one blank,
/// followed by CR LF; what the scene file holds for an image slot. It can go through a text
/// editor and come back.
std::string format_image_text(const ImageCells& cells);

/// The outcome of reading an image's text: its cells, or what is wrong and on which line.
struct [[nodiscard]] ImageTextResult {
    std::optional<ImageCells> cells;
    std::string reason; // empty when the cells were read
    int line = 0;       // the text's line at fault, from 1; 0 when it is not on one

    bool ok() const { return cells.has_value(); }

    /// The text for the user: "No image to paste, line N: REASON." and the like.
    std::string message() const;
};

/// Reads an image's text: exactly 64 integers of -32768..32767, each with an optional sign,
/// separated by line ends, blanks, tabs and commas, as the scene file reader takes them. Any
/// other text is refused whole.
ImageTextResult parse_image_text(std::string_view text);

} // namespace motifs
