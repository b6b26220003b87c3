#include "windows/commands.h"

#include <QAction>
#include <QWidget>

namespace motifs {

QAction* CommandTable::add(Command command) {
    auto* action = new QAction(command.caption, m_window);
    action->setObjectName(QStringLiteral("key_") + command.name);
    action->setShortcuts(command.keys);
    action->setCheckable(command.checkable);
    QObject::connect(action, &QAction::triggered, m_window, [this, run = command.run] {
        if (m_first) {
            m_first();
        }
        run();
    });
    m_window->addAction(action);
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

} // namespace motifs
