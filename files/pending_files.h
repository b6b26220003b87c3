#pragma once

#include <cstddef>
#include <string>

#include <signal.h>
#include <sys/types.h>

namespace motifs {

// The named temporary files of writes under way, kept where a signal handler can find them and
// remove them before the process ends.

/// As many names as can be pending at once: a batch's files, with room to spare.
inline constexpr std::size_t Pending_Max = 256 + 16;

/// Notes `name` as a temporary file to remove should the process end by a signal. The string
/// must neither change nor go until remove_pending(name): the handler reads its characters.
void add_pending(const std::string& name);
/// Forgets `name` again: its file has gone, or has become a file to keep.
void remove_pending(const std::string& name);

/// A fresh temporary name in `directory` ("DIR/.motifs-PID-N"), not yet pending.
std::string temporary_name(const std::string& directory);

/// A new named file in `directory`, opened for reading and writing, its name in `name` and
/// pending; -1 with errno set, and `name` empty, when none can be made. `mode` passes through
/// the umask as for any new file.
int create_named(const std::string& directory, mode_t mode, std::string& name);

/// Has SIGINT, SIGTERM and SIGHUP, unless ignored, remove the temporary files of writes under
/// way before the process ends by the signal as it would have without this.
void remove_temporary_files_on_signals();

/// Holds off the signals that end a run while it lives, so that none lands halfway through a
/// rewrite in place.
class HeldSignals final {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t m_previous{};
};

} // namespace motifs
