#pragma once

#include <QtGlobal>

namespace motifs::bench {

/// Draws the windows offscreen unless the caller chose a platform, so that a benchmark runs
/// without a display; call before the QApplication is made.
inline void offscreen_unless_chosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace motifs::bench
