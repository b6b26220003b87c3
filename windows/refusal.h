#pragma once

#include <QString>

class QWidget;

namespace motifs {

/// The desktop's sign that a step asked for did nothing: the bell, and an accessible alert
/// from `window` whose description says `why`, for a screen reader to read.
void signal_refusal(QWidget* window, const QString& why);

} // namespace motifs
