#pragma once

#include <string>

namespace motifs {

/// Where a scene's files go (Chemin, Nom_Scene) and what the window's path label says of it:
/// what a load changes besides the cells and the count, and what undoing the load puts back.
struct ScenePlace {
    std::string chemin;
    std::string nom_scene;
    std::string path_label;

    bool operator==(const ScenePlace&) const = default;
};

} // namespace motifs
