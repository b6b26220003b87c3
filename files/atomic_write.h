#pragma once

#include <string>
#include <string_view>

#include "files/file_result.h"

namespace motifs {

/// Replaces the file at `path` with `bytes`, or leaves it exactly as it was: the bytes go to a
/// temporary file in the same directory, reach the disk, and only then take the file's name.
/// A file that existed keeps its permissions and, where the user may keep it, its owner; a
/// link is written through to the file it names. A file the user may not write is refused,
/// as opening it for writing would be.
FileResult write_file_atomically(const std::string& path, std::string_view bytes);

} // namespace motifs
