#pragma once

#include <cstddef>
#include <string>

#include <sys/stat.h>

#include "files/file_identity.h"
#include "files/file_result.h"

namespace motifs {

/// What opening a file for reading gave: a descriptor, or the errno, or 0 with `not_regular`.
struct OpenedFile {
    int fd = -1;
    FileIdentity identity; // the file opened, known with fd
    int error = 0;
    bool not_regular = false;
};

/// Opens a regular file for reading and never blocks: anything else is refused before it is
/// opened (a pipe would wait for a writer, a device may do anything on open), and once more
/// after, in case the name came to mean another file in between. `seen`, when given, is the
/// status of `path`, links followed, that the caller took a moment before: it stands for the
/// look before opening.
OpenedFile open_regular_file(const std::string& path, const struct stat* seen = nullptr);

/// The whole of the regular file at `path`, refused when it holds more than `most` bytes;
/// `identity`, when given, receives the file opened (unknown when none).
FileResult read_regular_file(const std::string& path, std::size_t most, std::string& bytes,
                             FileIdentity* identity = nullptr);

} // namespace motifs
