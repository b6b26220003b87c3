#include "windows/activation_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace motifs {

namespace {

// Main windows, dialogs and the like; modal boxes, popups and tool tips only pass through.
bool is_program_window(const QWindow* window) {
    return window != nullptr && (window->type() == Qt::Window || window->type() == Qt::Dialog) &&
           window->modality() == Qt::NonModal;
}

} // namespace

ActivationWatch::ActivationWatch(QWidget* window) : QObject(window), m_window(window) {
    m_window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (is_program_window(focused) && focused != m_window->windowHandle()) {
            m_active_last = false;
        }
    });
}

void ActivationWatch::activate_now() {
    if (!m_active_last) {
        m_active_last = true;
        emit activated();
    }
    m_window->activateWindow();
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::ActivationChange && m_window->isActiveWindow() &&
            !m_active_last) {
            m_active_last = true;
            emit activated();
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            // Shown again later, the window counts as newly active.
            m_active_last = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace motifs
