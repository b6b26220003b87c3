#pragma once

#include <cstdint>
#include <vector>

#include <QObject>

namespace motifs {

class ColourButton;
struct Scene;

/// The onion skin, a view only: while it is on, each cell of the grid that shows dark and whose
/// cell in the previous image holds 1 (lit) is painted with the onion tint; with the next image
/// shown too, a dark cell lit in the next image alone takes the next image's tint. It changes
/// no stored value, no rule and no button's colour or state, so a click on a tinted cell is a
/// click on a dark one. Image 1 (and slot 0) has no previous image, the last none next.
class OnionSkin final : public QObject {
    Q_OBJECT

public:
    /// `cells` row by row from grid row 1, `columns` a row.
    OnionSkin(const Scene& scene, std::vector<ColourButton*> cells, int columns, QObject* parent);

    bool on() const { return m_on; }
    void set_on(bool on);
    /// Whether the next image is shown too, while the onion skin is on.
    void set_next_shown(bool shown);

    /// Image `image` was painted onto the grid.
    void image_shown(std::int16_t image);
    /// The cell at grid row `row`, column `column` was painted.
    void cell_shown(int row, int column);

private:
    void tint(std::size_t index);

    const Scene& m_scene;
    std::vector<ColourButton*> m_cells;
    int m_columns;
    std::int16_t m_image = 1; // the image on the grid
    bool m_on = false;
    bool m_next = false;
};

} // namespace motifs
