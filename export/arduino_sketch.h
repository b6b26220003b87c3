#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "export/formats.h"

namespace motifs {

/// The longest name the Arduino IDE gives a sketch.
inline constexpr std::size_t Sketch_Name_Max = 63;

/// Whether `name` may name a sketch, as the Arduino IDE has it: a letter or a digit, then
/// letters, digits, underscores, dots and dashes, at most Sketch_Name_Max in all; and not, in
/// any letter case, the name of a header the build includes (Arduino, Stream, stdlib...), which
/// the sketch's own NAME.h would hide.
bool is_sketch_name(std::string_view name);

/// The C array's name in the sketch `name`'s header: the name made a C name as for a scene
/// file's (array_name_from_path), so "my-wave" gives "my_wave"; "_scene" goes after a name the
/// sketch itself uses ("matrix_show", "row"), as after a taken one.
std::string sketch_array_name(const std::string& name);

/// The sketch NAME.ino that plays the header NAME.h (format c, its array `array`) on the
/// matrix: board/motifs_player/motifs_player.ino with the scan of the matrix `kind`
/// (board/shared/matrix_scan.h, or matrix_hc595.h) in place of its include, so that the folder
/// needs nothing beside its two files.
std::string format_arduino_sketch(const std::string& name, const std::string& array,
                                  MatrixKind kind = MatrixKind::Direct);

/// The live sketch, board/motifs_live/motifs_live.ino, with the scan of the matrix `kind` in
/// place of its include:
/// what a folder of that one file needs to show what the window sends. Its text names no
/// sketch, so any sketch name takes it.
std::string format_live_sketch(MatrixKind kind = MatrixKind::Direct);

} // namespace motifs
