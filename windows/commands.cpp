#include "windows/commands.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "windows/refusal.h"

namespace motifs {

QAction* CommandTable::add(Command command) {
    auto* action = new QAction(command.caption, m_window);
    action->setObjectName(QStringLiteral("key_") + command.name);
    action->setShortcuts(command.keys);
    action->setCheckable(command.checkable);
    QObject::connect(action, &QAction::triggered, m_window,
                     [this, action, run = command.run, refusal = command.refusal] {
                         if (m_first) {
                             m_first();
                         }
                         if (refusal) {
                             if (const QString why = refusal(); !why.isEmpty()) {
                                 // A checkable command refused keeps the state it had.
                                 if (action->isCheckable()) {
                                     action->setChecked(!action->isChecked());
                                 }
                                 QWidget* active = QApplication::activeWindow();
                                 signal_refusal(active != nullptr ? active : m_window, why);
                                 return;
                             }
                         }
                         run();
                     });
    m_window->addAction(action);
    for (const QPointer<QWidget>& served : m_served) {
        if (served != nullptr) {
            served->addAction(action);
        }
    }
    m_entries.push_back({std::move(command), action});
    return action;
}

QAction* CommandTable::action(const QString& name) const {
    for (const Entry& entry : m_entries) {
        if (entry.command.name == name) {
            return entry.action;
        }
    }
    return nullptr;
}

QString CommandTable::refusal(const QAction* action) const {
    for (const Entry& entry : m_entries) {
        if (entry.action == action) {
            return entry.command.refusal ? entry.command.refusal() : QString();
        }
    }
    return {};
}

void CommandTable::grey_in(QMenu* menu) const {
    // Once a menu, however often it is filled again.
    if (menu->property("motifs_greyed").toBool()) {
        return;
    }
    menu->setProperty("motifs_greyed", true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        for (QAction* action : menu->actions()) {
            if (action->menu() == nullptr && !action->isSeparator()) {
                for (const Entry& entry : m_entries) {
                    if (entry.action == action) {
                        action->setEnabled(refusal(action).isEmpty());
                    }
                }
            }
        }
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this, menu] {
        for (QAction* action : menu->actions()) {
            for (const Entry& entry : m_entries) {
                if (entry.action == action) {
                    action->setEnabled(true);
                }
            }
        }
    });
}

bool CommandTable::has_key(const QKeyEvent* key, bool in_menus_only) const {
    // The keypad's Enter is the same key to a command as the main one.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
    for (const Entry& entry : m_entries) {
        if (in_menus_only && entry.command.group == MenuGroup::None) {
            continue;
        }
        for (const QKeySequence& held : entry.command.keys) {
            if (held.matches(pressed) == QKeySequence::ExactMatch) {
                return true;
            }
        }
    }
    return false;
}

void CommandTable::serve(QWidget* window) {
    for (const Entry& entry : m_entries) {
        window->addAction(entry.action);
    }
    m_served.emplace_back(window);
}

} // namespace motifs
