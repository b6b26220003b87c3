#include "windows/grid_keys.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace motifs {

GridKeys::GridKeys(std::vector<QAbstractButton*> buttons, int columns, QObject* parent)
    : QObject(parent), m_buttons(std::move(buttons)), m_columns(columns) {
    for (QAbstractButton* button : m_buttons) {
        // Only one button of the grid is a tab stop; the others are reached with the arrows
        // or the mouse.
        button->setFocusPolicy(button == m_buttons.front() ? Qt::StrongFocus : Qt::ClickFocus);
        button->installEventFilter(this);
    }
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), watched);
    if (found == m_buttons.end()) {
        return false;
    }
    const int index = static_cast<int>(found - m_buttons.begin());
    if (event->type() == QEvent::FocusIn) {
        // The button focused, by the mouse too, is where Tab comes back to.
        move_focus(index, index);
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    const int rows = static_cast<int>(m_buttons.size()) / m_columns;
    const int row = index / m_columns;
    const int column = index % m_columns;
    switch (key->key()) {
    case Qt::Key_Up:
        move_focus(index, std::max(row - 1, 0) * m_columns + column);
        return true;
    case Qt::Key_Down:
        move_focus(index, std::min(row + 1, rows - 1) * m_columns + column);
        return true;
    case Qt::Key_Left:
        move_focus(index, row * m_columns + std::max(column - 1, 0));
        return true;
    case Qt::Key_Right:
        move_focus(index, row * m_columns + std::min(column + 1, m_columns - 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!key->isAutoRepeat()) {
            m_buttons[static_cast<std::size_t>(index)]->click();
        }
        return true;
    default:
        return false; // Space clicks as on any button
    }
}

void GridKeys::move_focus(int from, int to) {
    for (std::size_t at = 0; at < m_buttons.size(); ++at) {
        m_buttons[at]->setFocusPolicy(static_cast<int>(at) == to ? Qt::StrongFocus
                                                                 : Qt::ClickFocus);
    }
    if (from != to) {
        m_buttons[static_cast<std::size_t>(to)]->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace motifs
