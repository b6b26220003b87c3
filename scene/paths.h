#pragma once

#include <string>

#include "scene/scene.h"

namespace motifs {

/// The scene file's extension, and the object file's.
inline constexpr char Scene_Extension[] = ".scn";
inline constexpr char Object_Extension[] = ".txt";

#ifdef _WIN32
inline constexpr char Path_Separator = '\\';
#else
inline constexpr char Path_Separator = '/';
#endif

/// The directory a scene's files go to at start-up: "C:\" where there are drive letters,
/// the user's home directory elsewhere.
std::string start_directory();

/// Chemin joined with Nom_Scene and the extension: one separator between the two unless Chemin
/// already ends with one; the name is taken as it stands, so "Sans_Nom.SCN" gives
/// "Sans_Nom.SCN.scn".
std::string scene_path(const Scene& scene, const std::string& extension = {});

/// The scene file's path: the joined path followed by the scene extension.
inline std::string scene_file_path(const Scene& scene) {
    return scene_path(scene, Scene_Extension);
}

/// The object file's path: the joined path followed by the object extension.
inline std::string object_file_path(const Scene& scene) {
    return scene_path(scene, Object_Extension);
}

} // namespace motifs
