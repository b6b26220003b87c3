#pragma once

#include "files/file_result.h"

namespace motifs {

class MainLabels;
struct Scene;

/// The one way a scene file comes into the window, from the Load dialog, the command line or
/// a drop: reads the file that Chemin and Nom_Scene name and, once it is read, shows its path
/// and its count on the labels. A file that cannot be read changes nothing; the result says
/// why.
FileResult load_named_scene(Scene& scene, MainLabels& labels);

} // namespace motifs
