#pragma once

#include <string>
#include <vector>

#include "export/picture_import.h"
#include "files/file_result.h"

namespace motifs {

/// motifs-import's work: the scene of the pictures at `inputs` written at `output` ("-" for
/// standard output), replaced whole or not at all. A path naming a descriptor the process has
/// (/dev/stdout into a pipe, /dev/fd/N) is written through it. The output's directory is found
/// and held first, and each picture, as it is read and before a byte of it is decoded, is
/// compared with the file the write would really replace there: a picture is never replaced by
/// its own scene, whatever happens to the names on the way meanwhile. The result names the file
/// at fault; a write that went through with a doubt carries it as a warning. `interval_ms`,
/// when given, receives the interval the pictures' frame delays were read at (0 for none).
FileResult import_scene_file(const std::vector<std::string>& inputs, const ImportOptions& options,
                             const std::string& output, int* interval_ms = nullptr);

} // namespace motifs
