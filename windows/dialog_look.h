#pragma once

#include <QColor>

class QWidget;

namespace motifs {

/// The colour of both dialogs' Cancel buttons.
inline constexpr QColor Orange{255, 128, 0};

/// Fills the widget's background with `colour`, a light one, and writes its text in black.
void paint_background(QWidget* widget, const QColor& colour);

} // namespace motifs
