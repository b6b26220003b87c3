#pragma once

#include <QIcon>

namespace motifs {

/// Settles what every window of the run shares, once the application object exists: the
/// program's names for the desktop (so docks group its windows with its desktop entry), its
/// icon, and a left-to-right layout whatever Qt's own options (-reverse) or the locale say.
void configure_application();

/// The program's icon, drawn from its scalable image; null where no SVG renderer is installed.
QIcon program_icon();

} // namespace motifs
