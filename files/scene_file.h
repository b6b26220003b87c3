#pragma once

#include <string>

#include "files/file_result.h"
#include "scene/scene.h"

namespace motifs {

/// The scene file's bytes: the count, then every cell of slots 0..count, one value a line.
std::string format_scene_file(const Scene& scene);

/// Writes the scene file at the scene's path, replacing it whole or not at all.
FileResult Sauver_Scene(const Scene& scene);

/// Reads the scene file at `path` into Nombre_Images and the cells of slots 0..count, and
/// nothing else. On any error the scene stays exactly as it was, and the result says what is
/// wrong and on which line.
FileResult read_scene_file(const std::string& path, Scene& scene);

/// Reads the scene file at the scene's path, as read_scene_file does.
FileResult Charger_Scene(Scene& scene);

} // namespace motifs
