#include "scene/dialog_names.h"

#include <utility>

#include "scene/paths.h"

namespace motifs {

std::string take_scene_name(std::string_view file_name) {
    // In UTF-8 a dot is never part of a longer character, so the second byte on is the
    // second character on.
    const std::size_t dot = file_name.find('.', 1);
    return std::string(dot == std::string_view::npos ? file_name : file_name.substr(0, dot));
}

void load_name_changed(Scene& scene, std::string directory, std::string name) {
    scene.Chemin = std::move(directory);
    scene.Nom_Scene = std::move(name);
}

std::string save_name_changed(Scene& scene, std::string name) {
    scene.Nom_Scene = std::move(name);
    return scene_path(scene);
}

} // namespace motifs
