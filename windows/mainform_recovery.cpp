#include "scene/paths.h"
#include "windows/mainform.h"
#include "windows/path_text.h"

namespace motifs {

void Mainform::restore_recovered(const Scene& recovered) {
    const ScenePlace before = m_editor.place();
    m_scene.Motifs = recovered.Motifs;
    m_scene.Nombre_Images = recovered.Nombre_Images;
    m_scene.Chemin = recovered.Chemin;
    m_scene.Nom_Scene = recovered.Nom_Scene;
    // What a completed load shows, then the step undo takes back whole.
    set_path_label(to_qt_path(scene_file_path(m_scene)));
    set_count_label(m_scene.Nombre_Images);
    m_editor.scene_loaded(before);
    // A load leaves the grid as it was; the drawing is seen at the image it was left on.
    type_image_number(recovered.Image_Courante);
}

} // namespace motifs
