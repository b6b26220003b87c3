#pragma once

#include <vector>

#include <QObject>

class QAbstractButton;
class QMenu;
class QPoint;
class QWidget;

namespace motifs {

class CommandTable;

/// Fills `menu` with the table's commands that have a menu group: the editing, image,
/// transform and view commands each in a submenu of their own (Edit, Image, Transform, View),
/// the file and board commands after them, each with its key beside it. `images_only` keeps
/// the commands on the current image alone (Edit's clipboard, Image, Transform), as the
/// Images window's menu shows them. Each menu greys, while open, what cannot act then.
void fill_command_menu(QMenu* menu, const CommandTable& commands, bool images_only = false);

/// The grid's context menu: every command of the table that has a menu group, grouped as
/// fill_command_menu does. A right click on the grid (which never
/// toggles a cell) or the Menu key on a cell opens it; it is built from the table each time it
/// opens, so a command added later shows in it too.
class GridMenu final : public QObject {
    Q_OBJECT

public:
    /// `cells` and `frame` are the grid's; the menu is a popup of `window`.
    GridMenu(const CommandTable& commands, QWidget* frame,
             const std::vector<QAbstractButton*>& cells, QWidget* window);

    /// Opens the menu at the screen point `global`, without blocking.
    void open_at(const QPoint& global);

    /// Opens the menu over the focused cell, or over the grid when the focus is elsewhere: what
    /// Shift+F10 does.
    void open_from_keyboard();

    QMenu* menu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();

    const CommandTable& m_commands;
    QWidget* m_frame;
    std::vector<QAbstractButton*> m_cells;
    QMenu* m_menu;
};

} // namespace motifs
