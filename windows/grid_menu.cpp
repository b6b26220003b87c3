#include "windows/grid_menu.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <QString>

#include "windows/commands.h"

namespace motifs {

namespace {

using namespace Qt::Literals::StringLiterals;

// The submenu a group goes in, empty for the menu itself.
QString submenu_of(MenuGroup group) {
    switch (group) {
    case MenuGroup::History:
    case MenuGroup::Clipboard:
        return u"&Edit"_s;
    case MenuGroup::Images:
    case MenuGroup::Order:
        return u"I&mage"_s;
    case MenuGroup::Transforms:
        return u"&Transform"_s;
    case MenuGroup::View:
        return u"&View"_s;
    case MenuGroup::None:
    case MenuGroup::Files:
    case MenuGroup::Board:
        break;
    }
    return {};
}

bool on_the_image(MenuGroup group) {
    return group == MenuGroup::Clipboard || group == MenuGroup::Images ||
           group == MenuGroup::Order || group == MenuGroup::Transforms;
}

} // namespace

void fill_command_menu(QMenu* menu, const CommandTable& commands, bool images_only) {
    // The submenus of an earlier fill go with it.
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    menu->clear();
    std::vector<const CommandTable::Entry*> shown;
    for (const CommandTable::Entry& entry : commands.entries()) {
        const MenuGroup group = entry.command.group;
        if (group != MenuGroup::None && (!images_only || on_the_image(group))) {
            shown.push_back(&entry);
        }
    }
    // By group, and within a group in the order the commands were added.
    std::stable_sort(shown.begin(), shown.end(), [](const auto* left, const auto* right) {
        return left->command.group < right->command.group;
    });
    QMenu* into = nullptr;
    QString into_title;
    MenuGroup last = MenuGroup::None;
    for (const CommandTable::Entry* entry : shown) {
        const MenuGroup group = entry->command.group;
        const QString title = images_only ? QString() : submenu_of(group);
        if (title.isEmpty()) {
            if (into != nullptr || (last != MenuGroup::None && last != group)) {
                menu->addSeparator();
            }
            into = nullptr;
            into_title.clear();
            menu->addAction(entry->action);
        } else {
            if (title != into_title) {
                into = menu->addMenu(title);
                into->setObjectName(menu->objectName() + u'_' +
                                    QString(title).remove(u'&').toLower());
                commands.grey_in(into);
                into_title = title;
            } else if (group != last) {
                into->addSeparator();
            }
            into->addAction(entry->action);
        }
        last = group;
    }
    commands.grey_in(menu);
}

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
    fill_command_menu(m_menu, m_commands);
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
