#pragma once

#include <QString>

class QAction;

namespace motifs {

/// Lets screen readers see the menus' checkable items as check boxes with their state, which
/// Qt's own interface does not tell them. Installed once, whatever the number of calls; it must
/// come before a reader first asks about an item.
void install_menu_accessible();

/// Gives a menu item a name for screen readers other than its caption, where the caption is no
/// words: the File menu's dashes are read as what they are, not as 23 dashes a reader would
/// take for a command. The item stays an ordinary menu item, chosen as before.
void set_spoken_name(QAction* action, const QString& name, const QString& description);

} // namespace motifs
