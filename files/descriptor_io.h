#pragma once

#include <cstddef>
#include <string_view>

#include <sys/types.h>

namespace motifs {

/// read(2) that goes on through a signal, and waits on a descriptor its owner made
/// non-blocking (a pipe handed over by another program) instead of failing with EAGAIN.
/// Returns what read returns; errno says why on -1.
ssize_t read_waiting(int fd, char* buffer, std::size_t size);

/// Writes all of `bytes` the same way; false, with errno set, when a write fails.
bool write_all_waiting(int fd, std::string_view bytes);

} // namespace motifs
