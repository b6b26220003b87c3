#include "windows/speed_bar.h"

#include <QPainter>
#include <QPalette>

#include "windows/ring.h"

namespace motifs {

SpeedBar::SpeedBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

void SpeedBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // A solid ring along the edge, in the desktop's highlight colour, as the selection and
    // the focus of text fields are drawn: it reads on light and dark themes alike, and leaves
    // the arrows and the thumb where they are.
    QPainter painter(this);
    const QColor ring = palette().color(QPalette::Active, QPalette::Highlight);
    const QRect edge = rect();
    painter.fillRect(edge.left(), edge.top(), edge.width(), Focus_Width, ring);
    painter.fillRect(edge.left(), edge.bottom() - Focus_Width + 1, edge.width(), Focus_Width, ring);
    painter.fillRect(edge.left(), edge.top(), Focus_Width, edge.height(), ring);
    painter.fillRect(edge.right() - Focus_Width + 1, edge.top(), Focus_Width, edge.height(), ring);
}

} // namespace motifs
