#pragma once

#include <QApplication>
#include <QFont>

namespace motifs {

/// The font of the windows' controls: the platform's plain sans-serif at 8 point, the size
/// the windows' fixed pixel layouts were drawn for, whatever size the desktop prefers.
inline QFont form_font(int point_size = 8) {
    QFont font = QApplication::font();
    font.setPointSize(point_size);
    return font;
}

} // namespace motifs
