#include "windows/present.h"

#include <QWidget>

namespace motifs {

void present(QWidget* window) {
    // A minimized window would stay so: show() does nothing to a visible one.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace motifs
