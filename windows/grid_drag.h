#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QPoint>

class QAbstractButton;
class QWidget;

namespace motifs {

class SceneEditor;

/// Drag to paint on the LED grid: a press on a cell and a move with the button held out of it
/// start a drag (the editor toggles that cell), every cell the pointer then enters takes its
/// state, and the release ends the drag as one step. A press and release on one cell stay the
/// button's own click.
class GridDrag final : public QObject {
    Q_OBJECT

public:
    /// `cells` row by row from grid row 1, `columns` a row, all children of `frame`.
    GridDrag(std::vector<QAbstractButton*> cells, int columns, QWidget* frame, SceneEditor& editor,
             QObject* parent = nullptr);

    /// Ends the drag under way, if any, as one step: at its release, or at the next press or
    /// when the window loses the focus, should the release never come.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Cell {
        int row;
        int column;
        bool operator==(const Cell&) const = default;
    };

    std::optional<Cell> cell_of(const QObject* button) const;
    /// The cell at a point of the frame, if any.
    std::optional<Cell> cell_at(const QPoint& in_frame) const;
    void drag_along(const QPoint& from, const QPoint& to);

    std::vector<QAbstractButton*> m_cells;
    int m_columns;
    QWidget* m_frame;
    SceneEditor& m_editor;
    // A press on a cell with the button still held, and where the pointer last was (in the
    // frame); the drag is under way once the pointer has left that cell.
    std::optional<Cell> m_pressed;
    QPoint m_last_pointer;
    bool m_dragging = false;
};

} // namespace motifs
