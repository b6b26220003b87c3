#pragma once

#include <string>

#include "files/file_result.h"
#include "files/scene_file_parser.h"
#include "scene/scene.h"

namespace motifs {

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
