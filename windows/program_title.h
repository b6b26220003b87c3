#pragma once

#include <QString>

namespace motifs {

/// The program's title: the main window's caption, and the title of the program's message boxes.
inline QString program_title() {
    return QStringLiteral("Génération de motifs pour le montage de Maelor");
}

} // namespace motifs
