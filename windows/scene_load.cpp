/*
 * Loads a scene by one of two routes, then puts its path and count on the labels. One route reads
 * the file the scene already names; the other reads a given path and only afterwards names the
 * scene from it. Both return a failed result before touching the labels.
 */
#include "windows/scene_load.h"

#include <cstring>

#include <QFileInfo>
#include <QString>

#include "files/scene_file.h"
#include "scene/dialog_names.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/main_labels.h"
#include "windows/path_text.h"

namespace motifs {

namespace {

// What every completed load shows: the scene's path, as the Load dialog's rule gives it, and
// the count.
void show_loaded(const Scene& scene, MainLabels& labels) {
    labels.set_path_label(QString::fromStdString(scene_file_path(scene)));
    labels.set_count_label(scene.Nombre_Images);
}

} // namespace

FileResult load_named_scene(Scene& scene, MainLabels& labels) {
    FileResult result = Charger_Scene(scene);
    if (result.ok()) {
        show_loaded(scene, labels);
    }
    return result;
}

FileResult load_scene_file(Scene& scene, MainLabels& labels, const QString& path) {
    const QFileInfo file(path);
    FileResult result = read_named_scene_file(to_scene_path(file.absoluteFilePath()), scene);
    if (!result.ok()) {
        return result;
    }
    QString name = file.fileName();
    if (name.endsWith(QLatin1StringView(Scene_Extension), Qt::CaseInsensitive)) {
        name.chop(static_cast<qsizetype>(std::strlen(Scene_Extension)));
    }
    // Follows the read, so a failed one never gets this far, and precedes show_loaded, which takes
    // the label's path from the scene.
    load_name_changed(scene, to_scene_path(file.absolutePath()), name.toStdString());
    show_loaded(scene, labels);
    return result;
}

} // namespace motifs
