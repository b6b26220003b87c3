#pragma once

#include "files/file_result.h"

class QString;

namespace motifs {

class MainLabels;
struct Scene;

/// The one way a scene file comes into the window, from the Load dialog, the command line or
/// a drop: reads the file that Chemin and Nom_Scene name and, once it is read, shows its path
/// and its count on the labels. A file that cannot be read changes nothing; the result says
/// why.
FileResult load_named_scene(Scene& scene, MainLabels& labels);

/// A scene file the user named on the command line or dropped: reads that very file, never
/// another of its name in another letter case, and once it is read makes its directory Chemin
/// and its name without the scene extension Nom_Scene, as the Load dialog's name rule does,
/// and shows them on the labels. A file that cannot be read changes nothing.
FileResult load_scene_file(Scene& scene, MainLabels& labels, const QString& path);

} // namespace motifs
