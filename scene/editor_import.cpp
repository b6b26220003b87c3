// The editor's rule for a scene brought in from pictures.

#include "scene/editor.h"

namespace motifs {

void SceneEditor::replace_images(const Scene::Store& cells, std::int16_t count) {
    const std::int16_t image_before = m_scene.Image_Courante;
    m_scene.Motifs = cells;
    m_scene.Nombre_Images = count;
    m_view.set_count_label(count);
    set_image_field(1);
    end_step(image_before);
}

} // namespace motifs
