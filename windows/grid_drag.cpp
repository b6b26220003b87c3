#include "windows/grid_drag.h"

#include <algorithm>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

#include "scene/editor.h"
#include "scene/scene.h"

namespace motifs {

GridDrag::GridDrag(std::vector<QAbstractButton*> cells, int columns, QWidget* frame,
                   SceneEditor& editor, QObject* parent)
    : QObject(parent), m_cells(std::move(cells)), m_columns(columns), m_frame(frame),
      m_editor(editor) {
    for (QAbstractButton* cell : m_cells) {
        cell->installEventFilter(this);
    }
}

std::optional<GridDrag::Cell> GridDrag::cell_of(const QObject* button) const {
    const auto found = std::find(m_cells.begin(), m_cells.end(), button);
    if (found == m_cells.end()) {
        return std::nullopt;
    }
    const auto index = static_cast<int>(found - m_cells.begin());
    return Cell{First_Grid_Row + index / m_columns, index % m_columns};
}

std::optional<GridDrag::Cell> GridDrag::cell_at(const QPoint& in_frame) const {
    return cell_of(m_frame->childAt(in_frame));
}

// Every cell on the way counts, however far the pointer jumped between two moves.
void GridDrag::drag_along(const QPoint& from, const QPoint& to) {
    constexpr int Step_Pixels = 4;
    const QPoint way = to - from;
    const int steps = std::max(1, way.manhattanLength() / Step_Pixels);
    std::optional<Cell> last;
    for (int step = 1; step <= steps; ++step) {
        const std::optional<Cell> cell = cell_at(from + way * step / steps);
        if (cell && cell != last) {
            m_editor.drag_over(cell->row, cell->column);
        }
        last = cell;
    }
}

void GridDrag::finish() {
    if (m_dragging) {
        m_editor.end_drag();
        // The first cell was toggled as the drag began; its release, even one that comes
        // after the drag was cut short, is no click.
        m_cells[static_cast<std::size_t>((m_pressed->row - First_Grid_Row) * m_columns +
                                         m_pressed->column)]
            ->setDown(false);
    }
    m_pressed.reset();
    m_dragging = false;
}

bool GridDrag::eventFilter(QObject* watched, QEvent* event) {
    // A second press soon after a click comes as a double click: it is a press all the same.
    const QEvent::Type type =
        event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    const std::optional<Cell> cell = cell_of(watched);
    if (!cell) {
        return false;
    }
    auto* button = static_cast<QAbstractButton*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint in_frame = button->mapTo(m_frame, mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        finish(); // a drag whose release never came: its step ends here
        m_pressed = cell;
        m_last_pointer = in_frame;
    } else if (type == QEvent::MouseMove && m_pressed && (mouse->buttons() & Qt::LeftButton)) {
        if (!m_dragging) {
            if (cell_at(in_frame) == m_pressed) {
                return false;
            }
            // Leaving the first cell starts the drag: that cell takes its new state now.
            m_dragging = true;
            m_editor.start_drag(m_pressed->row, m_pressed->column);
        }
        drag_along(m_last_pointer, in_frame);
        m_last_pointer = in_frame;
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
               m_pressed) {
        finish();
    }
    return false;
}

} // namespace motifs
