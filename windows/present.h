#pragma once

class QWidget;

namespace motifs {

/// Brings a window made on first use to the front, without blocking the main window.
void present(QWidget* window);

} // namespace motifs
