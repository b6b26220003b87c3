/*
 * Builds a form's labels, buttons and frames at fixed places. Each function makes its widget under
 * the given parent, which then owns it, and sets its object name and geometry directly, with no
 * layout to move it afterwards.
 */
#include "windows/placed_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "windows/frame_box.h"

namespace motifs {

QLabel* create_label(const QString& name, const QString& text, const QRect& geometry,
                     QWidget* parent, Qt::Alignment horizontal) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // The vertical part is added here, so callers pass only the horizontal one.
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QPushButton* create_button(const QString& name, const QString& text, const QRect& geometry,
                           QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QGroupBox* create_frame(const QString& name, const QString& title, const QRect& geometry,
                        QWidget* parent) {
    auto* frame = new FrameBox(title, parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

} // namespace motifs
