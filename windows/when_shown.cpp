/*
 * Holds an action back until a window is exposed, then runs it once from the event loop. A filter
 * on the widget finds its native window, and a second filter there waits for the expose. The watch
 * is the widget's child, so it goes with it or deletes itself when the action's turn comes.
 */
#include "windows/when_shown.h"

#include <utility>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace motifs {

namespace {

// Waits for the window's first expose, then runs the action from the event loop, after what
// is queued with it (the window manager's placing among it).
class ExposeWatch final : public QObject {
public:
    ExposeWatch(QWidget* window, std::function<void()> action)
        : QObject(window), m_window(window), m_action(std::move(action)) {
        window->installEventFilter(this);
        watch_handle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            watch_handle();
        } else if (watched == m_handle && event->type() == QEvent::Expose &&
                   m_handle->isExposed()) {
            run_soon();
        }
        return false;
    }

private:
    void watch_handle() {
        QWindow* handle = m_window->windowHandle();
        // The handle is null until the native window is created; the Show event then tries again.
        if (handle == nullptr || handle == m_handle) {
            return;
        }
        m_handle = handle;
        handle->installEventFilter(this);
        if (handle->isExposed()) {
            run_soon();
        }
    }

    void run_soon() {
        // Without the filters, a further expose cannot queue the action twice.
        m_window->removeEventFilter(this);
        m_handle->removeEventFilter(this);
        QTimer::singleShot(0, m_window, [this] {
            // Held locally, the action outlives this watch if it destroys the window while
            // running.
            const std::function<void()> action = std::move(m_action);
            deleteLater();
            action();
        });
    }

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    std::function<void()> m_action;
};

} // namespace

void when_shown(QWidget* window, std::function<void()> action) {
    new ExposeWatch(window, std::move(action));
}

} // namespace motifs
