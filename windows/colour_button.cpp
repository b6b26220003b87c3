#include "windows/colour_button.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace motifs {

ColourButton::ColourButton(const QColor& colour, QWidget* parent)
    : ColourButton(QString(), colour, parent) {}

ColourButton::ColourButton(const QString& text, const QColor& colour, QWidget* parent)
    : QPushButton(text, parent), m_colour(colour) {
    // The bevel and the fill cover every pixel, so nothing needs painting underneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourButton::set_colour(const QColor& colour) {
    if (colour == m_colour) {
        return;
    }
    m_colour = colour;
    update();
}

void ColourButton::paintEvent(QPaintEvent* /*event*/) {
    // Painted by hand rather than through the style: styles are free to ignore a button's
    // palette, and a style sheet per colour change would re-polish the button every time.
    QPainter painter(this);
    const QBrush fill(m_colour);
    const bool sunken = isDown();
    qDrawWinButton(&painter, rect(), palette(), sunken, &fill);

    if (!text().isEmpty()) {
        // Black reads on all three colours, whatever the theme's text colour is.
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(sunken ? rect().translated(1, 1) : rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        option.backgroundColor = m_colour;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace motifs
