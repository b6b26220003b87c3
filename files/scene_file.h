#pragma once

#include <string>

#include "files/file_result.h"
#include "scene/scene.h"

namespace motifs {

/// Writes the scene file at the scene's path: the count, then every cell of slots 0..count,
/// one value a line. The file is replaced whole or not at all.
FileResult Sauver_Scene(const Scene& scene);

/// Reads the scene file at the scene's path into Nombre_Images and the cells of slots
/// 0..count, and nothing else. On any error the scene stays exactly as it was.
FileResult Charger_Scene(Scene& scene);

} // namespace motifs
