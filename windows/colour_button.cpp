#include "windows/colour_button.h"

#include <QEvent>
#include <QPainter>

#include "windows/ring.h"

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
    show_colour_as_state();
    update();
}

void ColourButton::set_tint(const QColor& tint) {
    if (tint == m_tint) {
        return;
    }
    m_tint = tint;
    update();
}

void ColourButton::follow_colour_as_state(const QColor& on_colour) {
    m_on_colour = on_colour;
    setCheckable(true);
    show_colour_as_state();
}

void ColourButton::show_colour_as_state() {
    if (!m_on_colour.isValid()) {
        return;
    }
    m_setting_state = true;
    setChecked(m_colour == m_on_colour);
    m_setting_state = false;
}

void ColourButton::nextCheckState() {
    // The state is not toggled here: the click's action or handler sets the colour, and with
    // it the state. Qt calls this in every click before the button's own repaint.
    if (m_on_click) {
        m_on_click();
    }
}

void ColourButton::checkStateSet() {
    if (m_setting_state) {
        return;
    }
    // The state was set from outside the colour: a screen reader's "toggle" action
    // (QAbstractButton::toggle) or setChecked. Either asks for what a click does, and the state
    // then shows whatever colour the click's handler left, changed or not.
    click();
    show_colour_as_state();
}

bool ColourButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // Styles clear the attribute when they polish a button; without it every repaint of a
    // cell would repaint the frame and the window beneath it too.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return handled;
}

void ColourButton::paintEvent(QPaintEvent* /*event*/) {
    // Painted by hand rather than through the style: styles are free to ignore a button's
    // palette, and a style sheet per colour change would re-polish the button every time.
    QPainter painter(this);
    const bool sunken = isDown();
    const QPalette& colours = palette();
    // A two-line bevel, lit from the top left (from the bottom right when pressed), drawn as
    // plain rectangles: the cheapest thing the raster engine paints.
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const auto bevel = [&painter](const QRect& edge, const QColor& top_left,
                                  const QColor& bottom_right) {
        painter.fillRect(edge.left(), edge.top(), edge.width(), 1, top_left);
        painter.fillRect(edge.left(), edge.top(), 1, edge.height(), top_left);
        painter.fillRect(edge.left(), edge.bottom(), edge.width(), 1, bottom_right);
        painter.fillRect(edge.right(), edge.top(), 1, edge.height(), bottom_right);
    };
    if (sunken) {
        bevel(outer, colours.shadow().color(), colours.light().color());
        bevel(inner, colours.dark().color(), colours.midlight().color());
    } else {
        bevel(outer, colours.light().color(), colours.shadow().color());
        bevel(inner, colours.midlight().color(), colours.dark().color());
    }
    painter.fillRect(outer.adjusted(2, 2, -2, -2), m_tint.isValid() ? m_tint : m_colour);

    if (!text().isEmpty()) {
        painter.setPen(ink());
        painter.setFont(font());
        painter.drawText(sunken ? rect().translated(1, 1) : rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        // A solid ring two pixels wide inside the bevel: the style's dotted line may vanish on
        // a saturated colour, and the cells are small.
        paint_ring(painter, rect().adjusted(3, 3, -3, -3), 2, ink());
    }
}

} // namespace motifs
