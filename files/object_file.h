#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/scene_file_parser.h"
#include "scene/scene.h"

namespace motifs {

/// One image's six row values, the top row first; bit 5 of each is column 0, bit 0 column 5.
using RowValues = std::array<std::int16_t, Grid_Rows>;

/// The row values of images 1..Nombre_Images (none for a count of 0 or less), each
/// 32·M(r,0) + 16·M(r,1) + … + 1·M(r,5) with the cells as they hold. Fails as
/// format_object_file does, for a count above 100 or a value that leaves the 16-bit range;
/// `values` is then left empty. Every output format starts here.
FileResult object_row_values(const Scene& scene, std::vector<RowValues>& values,
                             const SceneFileLines* lines = nullptr);

/// The object file's bytes: one "LDATA " line per image 1..Nombre_Images (none for a count of
/// 0 or less), six row values each, CR LF after every line. Fails, naming the image and the
/// row, when a row value leaves the 16-bit range (only a hand-made scene file can cause it);
/// `bytes` is then left empty. With the `lines` its scene file was read with, the failure's
/// line is the scene file's line of the cell where the value left the range; otherwise 0.
FileResult format_object_file(const Scene& scene, std::string& bytes,
                              const SceneFileLines* lines = nullptr);

/// Writes the object file at the scene's object path, replacing it whole or not at all.
FileResult Generer_Fichier_Objet(const Scene& scene);

} // namespace motifs
