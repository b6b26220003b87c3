#include "windows/grid_menu.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include "windows/commands.h"

namespace motifs {

GridMenu::GridMenu(const CommandTable& commands, QWidget* frame,
                   const std::vector<QAbstractButton*>& cells, QWidget* window)
    : QObject(window), m_commands(commands), m_frame(frame), m_cells(cells),
      m_menu(new QMenu(window)) {
    m_menu->setObjectName(QStringLiteral("grid_menu"));
    m_menu->setAccessibleName(QStringLiteral("Grid"));
    m_frame->installEventFilter(this);
    for (QAbstractButton* cell : m_cells) {
        cell->installEventFilter(this);
    }
}

void GridMenu::fill() {
    m_menu->clear();
    std::vector<const CommandTable::Entry*> shown;
    for (const CommandTable::Entry& entry : m_commands.entries()) {
        if (entry.command.group != MenuGroup::None) {
            shown.push_back(&entry);
        }
    }
    // By group, and within a group in the order the commands were added.
    std::stable_sort(shown.begin(), shown.end(), [](const auto* left, const auto* right) {
        return left->command.group < right->command.group;
    });
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (at > 0 && shown[at]->command.group != shown[at - 1]->command.group) {
            m_menu->addSeparator();
        }
        m_menu->addAction(shown[at]->action);
    }
}

void GridMenu::open_at(const QPoint& global) {
    fill();
    m_menu->popup(global);
}

void GridMenu::open_from_keyboard() {
    QWidget* focus = QApplication::focusWidget();
    const bool on_cell = std::find(m_cells.begin(), m_cells.end(), focus) != m_cells.end();
    QWidget* under = on_cell ? focus : m_frame;
    open_at(under->mapToGlobal(under->rect().center()));
}

bool GridMenu::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) {
        return false;
    }
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Keyboard) {
        open_from_keyboard();
    } else {
        open_at(request->globalPos());
    }
    return true;
}

} // namespace motifs
