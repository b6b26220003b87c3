#pragma once

#include <QString>

class QWidget;

namespace motifs {

/// Shows `text` in a box with the program's title, no icon and one OK button, modal for the
/// whole program, and returns once the user has pressed OK.
void show_message(QWidget* parent, const QString& text);

} // namespace motifs
