#pragma once

#include <functional>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace motifs {

/// Where a command shows in the grid's context menu: the groups in this order, a separator
/// between two; `None` for a command that has a control of its own instead.
enum class MenuGroup { None, History, Clipboard, Images, Order, Transforms, View, Files, Board };

/// One command of the main window: its name, the caption a menu shows, the keys that run it
/// whichever control has the focus, and what it does.
struct Command {
    QString name;    // the action's object name is "key_" + name
    QString caption; // as a menu shows it, "…" when it opens a window
    QList<QKeySequence> keys;
    std::function<void()> run;
    MenuGroup group = MenuGroup::None;
    /// An on/off command: its action keeps the state (QAction::isChecked), each run flips it
    /// first.
    bool checkable = false;
};

/// The main window's commands in the order they were added, each an action of the window, so
/// its keys work wherever the focus is in it; menus, the key table and tests all read them
/// here. Controls that have a meaning for one of the keys keep it by overriding the shortcut.
class CommandTable final {
public:
    explicit CommandTable(QWidget* window) : m_window(window) {}

    struct Entry {
        Command command;
        QAction* action;
    };

    /// Adds the command and returns its action, owned by the window.
    QAction* add(Command command);

    /// What every command runs first, before its own work: the window ends a drag under way
    /// there, so that the drag is a step of its own.
    void run_first(std::function<void()> first) { m_first = std::move(first); }

    /// The action of the command named `name`, or null when there is none.
    QAction* action(const QString& name) const;

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    QWidget* m_window;
    std::vector<Entry> m_entries;
    std::function<void()> m_first;
};

} // namespace motifs
