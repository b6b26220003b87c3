#pragma once

class QAbstractButton;
class QWidget;

namespace motifs {

/// Makes a top-level window behave as the dialog it is, for the desktop and assistive
/// technology: a screen reader is told its role is a dialog (not a plain filler pane), and
/// Escape does what a click on `cancel` does, whichever of its controls has the focus.
/// Call it from the window's constructor, before anything asks for its accessible interface.
void make_dialog_window(QWidget* window, QAbstractButton* cancel);

} // namespace motifs
