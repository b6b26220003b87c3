#include "windows/menu_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace motifs {

KeyboardSkip::KeyboardSkip(QMenu* menu, QAction* skipped)
    : QObject(menu), m_menu(menu), m_skipped(skipped) {
    menu->installEventFilter(this);
}

bool KeyboardSkip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_menu || event->type() != QEvent::KeyPress || m_moving) {
        return false;
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        break;
    default:
        return false;
    }
    // The menu moves as it always does; landing on the skipped item, it moves once more the
    // same way, past it.
    m_moving = true;
    QCoreApplication::sendEvent(m_menu, event);
    if (m_menu->activeAction() == m_skipped) {
        QCoreApplication::sendEvent(m_menu, event);
    }
    m_moving = false;
    return true;
}

void open_menu_on_f10(QWidget* window, QMenuBar* bar, QMenu* menu) {
    auto* f10 = new QShortcut(Qt::Key_F10, window);
    f10->setObjectName(QStringLiteral("key_menu"));
    QObject::connect(f10, &QShortcut::activated, bar,
                     [bar, menu] { bar->setActiveAction(menu->menuAction()); });
}

} // namespace motifs
