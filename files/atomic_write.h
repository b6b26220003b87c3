#pragma once

#include <string>
#include <string_view>

#include "files/file_result.h"

namespace motifs {

/// Replaces the file at `path` with `bytes`, or leaves it exactly as it was: the bytes go to a
/// temporary file in the same directory, reach the disk, and only then take the file's name.
/// A file that existed keeps its permissions.
FileResult write_file_atomically(const std::string& path, std::string_view bytes);

} // namespace motifs
