#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace motifs {

/// Shows `text` in a box with the program's title, no icon and one OK button, modal for the
/// whole program, and returns once the user has pressed OK.
void show_message(QWidget* parent, const QString& text);

/// Shows `text`, a message about something outside the program that may say it again and again
/// (`about` names it: a board's port, a dropped picture, a file named on the command line), in
/// front of `parent`, as show_message() shows a message but without waiting for the OK: at most
/// one box about each `about` is on the screen, its text replaced by the newest message while
/// it is up, and none is ever opened inside another box's event loop. However often the outside
/// speaks, the boxes, the stack and the memory stay bounded.
void show_outside_message(QWidget* parent, const QString& about, const QString& text);

/// The box show_outside_message() keeps on the screen about `about` in front of `parent`;
/// nullptr when none is up.
QMessageBox* outside_message(QWidget* parent, const QString& about);

} // namespace motifs
