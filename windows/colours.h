#pragma once

#include <QColor>

namespace motifs {

// The three colours the windows show: a cell's button is white when dark and red when lit;
// AUTOMATIC is red while playback is stopped and green while it runs.
inline constexpr QColor White{255, 255, 255};
inline constexpr QColor Red{255, 0, 0};
inline constexpr QColor Green{0, 255, 0};

// The onion skin's tints, on a dark cell whose cell in the previous (or next) image is lit: a
// mid blue and a teal, each at least 3 : 1 against white and against a dark palette's window,
// and set apart from red, and from each other, by their hues.
inline constexpr QColor Onion_Tint{60, 130, 230};
inline constexpr QColor Onion_Next_Tint{0, 150, 120};

} // namespace motifs
