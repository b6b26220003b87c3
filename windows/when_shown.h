#pragma once

#include <functional>

class QWidget;

namespace motifs {

/// Runs `action` once, when the top-level `window` (shown already, or about to be) is on the
/// screen: exposed, with the events of its showing handled, so that a window or message box
/// that `action` opens over it is placed over it and stacked in front of it. Nothing runs if
/// the window goes first.
void when_shown(QWidget* window, std::function<void()> action);

} // namespace motifs
