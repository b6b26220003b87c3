#include "scene/editor.h"

#include <algorithm>
#include <optional>

#include "scene/image_number.h"
#include "scene/paths.h"

namespace motifs {

SceneEditor::SceneEditor(Scene& scene, SceneView& view)
    : m_scene(scene), m_view(view), m_history(scene) {}

void SceneEditor::start_up() {
    m_scene.Image_Courante = 1;
    m_scene.Nombre_Images = 1;
    m_scene.Image_Auto = 1;
    m_scene.Chemin = start_directory();
    m_scene.Nom_Scene = Start_Nom_Scene;
    m_history.forget(m_scene);
}

bool SceneEditor::begin_history_here() {
    if (m_history.steps() != 0) {
        return false;
    }
    m_history.forget(m_scene);
    return true;
}

void SceneEditor::toggle_cell(int row, int column) {
    const std::int16_t image = m_scene.Image_Courante;
    const bool lit = !m_view.cell_shown_lit(row, column);
    m_view.show_cell(row, column, lit);
    m_scene.cell(row, column, m_scene.Image_Courante) = lit ? 1 : 0;
    end_step(image);
}

void SceneEditor::image_field_changed(const std::string& text) {
    const std::optional<std::int16_t> image = parse_image_number(text, m_decimal_point);
    // An empty field is being typed into and claims nothing; other text the rule refuses
    // leaves an image on the grid that the field does not name, and says so.
    m_view.show_image_field_names_no_image(!image && !text.empty());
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
    const std::int16_t image = m_scene.Image_Courante;
    m_scene.Image_Courante =
        static_cast<std::int16_t>(std::min(m_scene.Image_Courante + 1, int{Image_Max}));
    set_image_field(m_scene.Image_Courante);
    if (m_scene.Nombre_Images < m_scene.Image_Courante) {
        m_scene.Nombre_Images = m_scene.Image_Courante;
        m_view.set_count_label(m_scene.Image_Courante);
    }
    end_step(image);
}

void SceneEditor::reculer() {
    m_scene.Image_Courante = static_cast<std::int16_t>(std::max(m_scene.Image_Courante - 1, 1));
    set_image_field(m_scene.Image_Courante);
}

void SceneEditor::effacer() {
    const std::int16_t image = m_scene.Image_Courante;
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
    end_step(image);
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

void SceneEditor::end_step(std::int16_t image_before) {
    if (!m_drag) {
        m_history.commit(m_scene, image_before, m_scene.Image_Courante);
    }
}

void SceneEditor::show_restored(const std::optional<History::Restored>& restored) {
    if (!restored) {
        return;
    }
    if (restored->place) {
        m_scene.Chemin = restored->place->chemin;
        m_scene.Nom_Scene = restored->place->nom_scene;
        m_view.set_path_label_text(restored->place->path_label);
    }
    set_image_field(restored->image);
    m_view.set_count_label(m_scene.Nombre_Images);
}

void SceneEditor::undo() {
    if (m_drag) {
        return;
    }
    // A change made outside any rule so far is a step of its own, the one to take back first.
    end_step(m_scene.Image_Courante);
    show_restored(m_history.undo(m_scene));
}

void SceneEditor::redo() {
    if (m_drag) {
        return;
    }
    end_step(m_scene.Image_Courante);
    show_restored(m_history.redo(m_scene));
}

ScenePlace SceneEditor::place() const {
    return {m_scene.Chemin, m_scene.Nom_Scene, m_view.path_label_text()};
}

void SceneEditor::scene_loaded(const std::optional<ScenePlace>& before) {
    const ScenePlace after = place();
    m_history.commit(m_scene, m_scene.Image_Courante, m_scene.Image_Courante,
                     History::PlaceChange{before.value_or(after), after});
}

void SceneEditor::start_drag(int row, int column) {
    m_drag = Drag{m_scene.Image_Courante, false};
    toggle_cell(row, column);
    m_drag->lit = m_view.cell_shown_lit(row, column);
}

void SceneEditor::drag_over(int row, int column) {
    if (!m_drag) {
        return;
    }
    // The drag paints the image it began on, even once playback has moved the grid on to
    // another: the cell is stored there and shows only while that image does.
    const std::int16_t image = m_drag->image_before;
    m_scene.cell(row, column, image) = m_drag->lit ? 1 : 0;
    if (m_scene.Image_Courante == image) {
        m_view.show_cell(row, column, m_drag->lit);
    }
}

void SceneEditor::end_drag() {
    if (!m_drag) {
        return;
    }
    const std::int16_t image = m_drag->image_before;
    m_drag.reset();
    end_step(image);
}

ImageCells SceneEditor::copy_image() const {
    return m_scene.image_cells(m_scene.Image_Courante);
}

void SceneEditor::paste_image(const ImageCells& cells) {
    const std::int16_t image = m_scene.Image_Courante;
    m_scene.set_image_cells(image, cells);
    m_view.show_image(image);
    end_step(image);
}

void SceneEditor::copy_slot(int from, int to) {
    m_scene.set_image_cells(to, m_scene.image_cells(from));
}

void SceneEditor::clear_slot(int image) {
    m_scene.set_image_cells(image, {});
}

bool SceneEditor::current_in_scene() const {
    return m_scene.Image_Courante >= 1 && m_scene.Image_Courante <= m_scene.Nombre_Images;
}

bool SceneEditor::shift_from_current() {
    const std::int16_t image = m_scene.Image_Courante;
    if (const std::string why = why_no_added_image(); !why.empty()) {
        m_view.refuse_step(why);
        return false;
    }
    for (int slot = m_scene.Nombre_Images; slot >= image; --slot) {
        copy_slot(slot, slot + 1);
    }
    m_scene.Nombre_Images = static_cast<std::int16_t>(m_scene.Nombre_Images + 1);
    return true;
}

void SceneEditor::duplicate_image() {
    const std::int16_t image = m_scene.Image_Courante;
    if (!shift_from_current()) {
        return;
    }
    set_image_field(static_cast<std::int16_t>(image + 1));
    m_view.set_count_label(m_scene.Nombre_Images);
    end_step(image);
}

void SceneEditor::insert_image() {
    const std::int16_t image = m_scene.Image_Courante;
    if (!shift_from_current()) {
        return;
    }
    clear_slot(image);
    set_image_field(image);
    m_view.set_count_label(m_scene.Nombre_Images);
    end_step(image);
}

void SceneEditor::delete_image() {
    const std::int16_t image = m_scene.Image_Courante;
    if (const std::string why = why_no_deleted_image(); !why.empty()) {
        m_view.refuse_step(why);
        return;
    }
    for (int slot = image; slot < m_scene.Nombre_Images; ++slot) {
        copy_slot(slot + 1, slot);
    }
    // Stepping past the new end shows an empty image, not a second copy of the old last one.
    clear_slot(m_scene.Nombre_Images);
    m_scene.Nombre_Images = static_cast<std::int16_t>(m_scene.Nombre_Images - 1);
    set_image_field(std::min(image, m_scene.Nombre_Images));
    m_view.set_count_label(m_scene.Nombre_Images);
    end_step(image);
}

// The editor's rules that change the current image as a whole, or its place in the scene.

void SceneEditor::transform_image(ImageTransform transform) {
    if (m_drag) {
        return;
    }
    const std::int16_t image = m_scene.Image_Courante;
    transform_cells(m_scene, image, transform);
    m_view.show_image(image);
    end_step(image);
}

void SceneEditor::move_image(std::int16_t from, std::int16_t to) {
    const auto in_scene = [this](int image) {
        return image >= 1 && image <= m_scene.Nombre_Images;
    };
    if (m_drag || from == to || !in_scene(from) || !in_scene(to)) {
        return;
    }
    const std::int16_t image = m_scene.Image_Courante;
    const ImageCells moved = m_scene.image_cells(from);
    // The images between close up over its old place and open its new one.
    const int step = from < to ? 1 : -1;
    for (int slot = from; slot != to; slot += step) {
        copy_slot(slot + step, slot);
    }
    m_scene.set_image_cells(to, moved);
    set_image_field(to);
    end_step(image);
}

void SceneEditor::move_image_earlier() {
    move_image(m_scene.Image_Courante, static_cast<std::int16_t>(m_scene.Image_Courante - 1));
}

void SceneEditor::move_image_later() {
    move_image(m_scene.Image_Courante, static_cast<std::int16_t>(m_scene.Image_Courante + 1));
}

} // namespace motifs
