#include "windows/dialog_look.h"

#include <QPalette>
#include <QWidget>

namespace motifs {

void paint_background(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace motifs
