#pragma once

namespace motifs {

/// Makes sure descriptors 0, 1 and 2 are open, so that nothing the program opens later takes
/// one of them and receives its output or errors meant for the terminal. A closed one is given
/// /dev/null, opened the other way round from the stream's use (standard input for writing,
/// output and error for reading), so that a read or write on it still fails with EBADF, as it
/// would have on the closed descriptor, instead of pretending to succeed. Called first thing in
/// every program's main; false when /dev/null could not be opened, in which case the program
/// must stop.
bool open_standard_streams();

} // namespace motifs
