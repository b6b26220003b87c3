#include "windows/onion_skin.h"

#include <utility>

#include "scene/scene.h"
#include "windows/colour_button.h"
#include "windows/colours.h"

namespace motifs {

OnionSkin::OnionSkin(const Scene& scene, std::vector<ColourButton*> cells, int columns,
                     QObject* parent)
    : QObject(parent), m_scene(scene), m_cells(std::move(cells)), m_columns(columns) {}

void OnionSkin::set_on(bool on) {
    m_on = on;
    for (std::size_t index = 0; index < m_cells.size(); ++index) {
        tint(index);
    }
}

void OnionSkin::set_next_shown(bool shown) {
    m_next = shown;
    set_on(m_on);
}

void OnionSkin::image_shown(std::int16_t image) {
    m_image = image;
    if (m_on) {
        set_on(true);
    }
}

void OnionSkin::cell_shown(int row, int column) {
    if (m_on) {
        tint(static_cast<std::size_t>((row - First_Grid_Row) * m_columns + column));
    }
}

void OnionSkin::tint(std::size_t index) {
    ColourButton* cell = m_cells[index];
    const int row = First_Grid_Row + static_cast<int>(index) / m_columns;
    const int column = static_cast<int>(index) % m_columns;
    QColor tint;
    if (m_on && cell->colour() == White) {
        if (m_image > 1 && m_scene.cell(row, column, m_image - 1) == 1) {
            tint = Onion_Tint;
        } else if (m_next && m_image >= 1 && m_image < m_scene.Nombre_Images &&
                   m_scene.cell(row, column, m_image + 1) == 1) {
            tint = Onion_Next_Tint;
        }
    }
    cell->set_tint(tint);
}

} // namespace motifs
