#include "windows/frame_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <qdrawutil.h>

namespace motifs {

FrameBox::FrameBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void FrameBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The border line runs through the middle of the title, which stands on the window's
    // background a little in from the left.
    const int line = metrics.height() / 2;
    qDrawShadeRect(&painter, QRect(0, line, width(), height() - line), palette(), true);

    constexpr int Title_Indent = 8;
    const QRect title_area(Title_Indent, 0, metrics.horizontalAdvance(title()) + 2,
                           metrics.height());
    painter.fillRect(title_area, palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(title_area, Qt::AlignCenter, title());
}

} // namespace motifs
