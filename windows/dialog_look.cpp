#include "windows/dialog_look.h"

#include <QPalette>
#include <QWidget>

namespace motifs {

void paint_background(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    // The colours are light: a dark desktop theme's light text would vanish on them.
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace motifs
