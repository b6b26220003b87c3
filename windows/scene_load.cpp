#include "windows/scene_load.h"

#include <QString>

#include "files/scene_file.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/main_labels.h"

namespace motifs {

FileResult load_named_scene(Scene& scene, MainLabels& labels) {
    FileResult result = Charger_Scene(scene);
    if (result.ok()) {
        labels.set_path_label(QString::fromStdString(scene_file_path(scene)));
        labels.set_count_label(scene.Nombre_Images);
    }
    return result;
}

} // namespace motifs
