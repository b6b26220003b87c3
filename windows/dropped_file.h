#pragma once

#include <QString>

class QMimeData;

namespace motifs {

/// The file that dragged data brings when it brings exactly one and it is on this machine;
/// empty otherwise. The window's drop handlers each take such a file by its extension.
QString dropped_local_file(const QMimeData* data);

} // namespace motifs
