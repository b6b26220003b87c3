#pragma once

namespace motifs {

/// Waits until `fd` can be read (or written, when `for_writing`): a descriptor that its owner
/// made non-blocking, such as a pipe handed over by another program, answers EAGAIN instead of
/// waiting itself. Returns at once on an error, which the next read or write then reports.
void wait_until_ready(int fd, bool for_writing);

/// True for the errors by which a non-blocking descriptor says it is not ready yet.
bool is_not_ready(int error);

} // namespace motifs
