#pragma once

#include <Qt>

class QGroupBox;
class QLabel;
class QPushButton;
class QRect;
class QString;
class QWidget;

namespace motifs {

// Controls of a form placed where it says, in pixels at 96 dpi, each named for what it is.

/// A label whose text stands at the top of its place, on the left unless `horizontal` says.
QLabel* create_label(const QString& name, const QString& text, const QRect& geometry,
                     QWidget* parent, Qt::Alignment horizontal = Qt::AlignLeft);

QPushButton* create_button(const QString& name, const QString& text, const QRect& geometry,
                           QWidget* parent);

/// A frame with its title on its border (FrameBox).
QGroupBox* create_frame(const QString& name, const QString& title, const QRect& geometry,
                        QWidget* parent);

} // namespace motifs
