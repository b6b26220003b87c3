#pragma once

#include <functional>
#include <string>

#include <QString>

#include "files/file_result.h"

class QFileDialog;
class QWidget;

namespace motifs {

struct Scene;

/// The formats "Export…" offers, in the order its file types list them: those of motifs-export
/// but the object file, which "Generate file" writes. Index into it with export_file_type().
int export_format_count();
/// The file type of format `index` as the dialog lists it, "C header (*.h)".
QString export_file_type(int index);

/// Writes `scene` at `path` in format `index`, with `interval_ms` between two images for the
/// formats that keep one, through motifs-export's own formatting and its whole-or-nothing
/// write: the file is its old self or the whole new one.
FileResult export_scene_as(const Scene& scene, int index, const std::string& path, int interval_ms);

/// "Export…": opens a save dialog over `parent` whose file type chooses the format, and on
/// "Save" writes the scene there with the interval `interval` gives at that moment. Whatever
/// fails says why in a message. Returns the dialog, which deletes itself once closed.
QFileDialog* open_export_dialog(QWidget* parent, const Scene& scene, std::function<int()> interval);

} // namespace motifs
