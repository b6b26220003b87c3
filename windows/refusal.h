#pragma once

#include <QString>

class QWidget;

namespace motifs {

/// Tells a screen reader `what` from `window`: an accessible alert whose description says it,
/// for news that no focus or value change carries, such as the image a step went to.
void announce(QWidget* window, const QString& what);

/// The desktop's sign that a step asked for did nothing: the bell, and an accessible alert
/// from `window` whose description says `why`, for a screen reader to read.
void signal_refusal(QWidget* window, const QString& why);

} // namespace motifs
