#pragma once

#include <vector>

#include <QObject>

class QAbstractButton;

namespace motifs {

/// The keyboard inside a grid of buttons: the arrow keys move the focus by row and column and
/// stop at the edges, Space or Enter clicks the focused button, and Tab leaves the grid, which
/// is one stop of the tab order, entered at the button last focused.
class GridKeys final : public QObject {
    Q_OBJECT

public:
    /// `buttons` row by row, `columns` a row; the first one takes the grid's tab stop.
    GridKeys(std::vector<QAbstractButton*> buttons, int columns, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move_focus(int from, int to);

    std::vector<QAbstractButton*> m_buttons;
    int m_columns;
};

} // namespace motifs
