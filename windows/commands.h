#pragma once

#include <functional>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QKeyEvent;
class QMenu;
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
    /// Why the command cannot act now, empty when it can; none for one that always can. A
    /// menu greys the command while it says why, and its key beeps and tells the reason.
    std::function<QString()> refusal = {};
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

    /// Why the command of `action` cannot act now; empty when it can, or is none of the table's.
    QString refusal(const QAction* action) const;

    /// Has `menu` grey, while it is open, each of the table's commands that cannot act then.
    /// Only while it is open: a greyed action would take its key with it, which must still
    /// beep and say why.
    void grey_in(QMenu* menu) const;

    /// Whether `key` is one of the commands' keys, which a control leaves to the command;
    /// `in_menus_only` asks only of the commands a menu shows.
    bool has_key(const QKeyEvent* key, bool in_menus_only = false) const;

    /// Makes the commands' keys work in `window` too, another top-level window of the program,
    /// those added later included.
    void serve(QWidget* window);

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    QWidget* m_window;
    std::vector<QPointer<QWidget>> m_served;
    std::vector<Entry> m_entries;
    std::function<void()> m_first;
};

} // namespace motifs
