#pragma once

#include <QColor>

namespace motifs {

// The three colours the windows show: a cell's button is white when dark and red when lit;
// AUTOMATIC is red while playback is stopped and green while it runs.
inline constexpr QColor White{255, 255, 255};
inline constexpr QColor Red{255, 0, 0};
inline constexpr QColor Green{0, 255, 0};

// The onion skin's tint, on a dark cell whose cell in the previous image is lit: a pale blue,
// set apart from white by its hue and from red by its hue and its lightness both.
inline constexpr QColor Onion_Tint{170, 200, 255};

} // namespace motifs
