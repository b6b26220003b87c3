#include "scene/editor.h"

#include <algorithm>
#include <optional>

#include "scene/image_number.h"
#include "scene/paths.h"

namespace motifs {

SceneEditor::SceneEditor(Scene& scene, SceneView& view) : m_scene(scene), m_view(view) {}

void SceneEditor::start_up() {
    m_scene.Image_Courante = 1;
    m_scene.Nombre_Images = 1;
    m_scene.Image_Auto = 1;
    m_scene.Chemin = start_directory();
    m_scene.Nom_Scene = Start_Nom_Scene;
}

void SceneEditor::toggle_cell(int row, int column) {
    const bool lit = !m_view.cell_shown_lit(row, column);
    m_view.show_cell(row, column, lit);
    m_scene.cell(row, column, m_scene.Image_Courante) = lit ? 1 : 0;
}

void SceneEditor::image_field_changed(const std::string& text) {
    const std::optional<std::int16_t> image = parse_image_number(text, m_decimal_point);
    if (!image) {
        return;
    }
    m_scene.Image_Courante = *image;
    m_view.show_image(m_scene.Image_Courante);
}

void SceneEditor::set_image_field(std::int16_t image) {
    const std::string text = std::to_string(image);
    m_view.set_image_field_text(text);
    image_field_changed(text);
}

void SceneEditor::avancer() {
    m_scene.Image_Courante =
        static_cast<std::int16_t>(std::min(m_scene.Image_Courante + 1, int{Image_Max}));
    set_image_field(m_scene.Image_Courante);
    if (m_scene.Nombre_Images < m_scene.Image_Courante) {
        m_scene.Nombre_Images = m_scene.Image_Courante;
        m_view.set_count_label(m_scene.Image_Courante);
    }
}

void SceneEditor::reculer() {
    m_scene.Image_Courante = static_cast<std::int16_t>(std::max(m_scene.Image_Courante - 1, 1));
    set_image_field(m_scene.Image_Courante);
}

void SceneEditor::effacer() {
    for (int row = 0; row <= Last_Grid_Row; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            m_scene.cell(row, column, m_scene.Image_Courante) = 0;
        }
    }
    m_view.show_image(m_scene.Image_Courante);

    const std::optional<double> shown = parse_decimal(m_view.image_field_text(), m_decimal_point);
    if (shown && *shown == m_scene.Nombre_Images) {
        m_scene.Nombre_Images = static_cast<std::int16_t>(std::max(m_scene.Nombre_Images - 1, 1));
        set_image_field(m_scene.Nombre_Images);
        m_scene.Image_Courante = m_scene.Nombre_Images;
        m_view.set_count_label(m_scene.Image_Courante);
    }
}

void SceneEditor::playback_step() {
    m_view.show_image(m_scene.Image_Auto);
    m_scene.Image_Auto = static_cast<std::int16_t>(m_scene.Image_Auto + 1);
    if (m_scene.Image_Auto > m_scene.Nombre_Images) {
        m_scene.Image_Auto = 1;
    }
    set_image_field(m_scene.Image_Auto);
}

void SceneEditor::toggle_playback() {
    if (!m_view.playback_shown_running()) {
        m_view.set_playback_timer(true);
        m_scene.Image_Auto = 1;
        m_view.show_playback_running(true);
    } else {
        m_view.set_playback_timer(false);
        m_view.show_playback_running(false);
    }
}

void SceneEditor::set_speed(std::int16_t milliseconds) {
    m_scene.Vitesse = milliseconds;
    m_view.set_playback_interval(m_scene.Vitesse);
}

void SceneEditor::halt_playback() {
    m_view.set_playback_timer(false);
}

} // namespace motifs
