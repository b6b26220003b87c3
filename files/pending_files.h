#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <signal.h>
#include <sys/types.h>

namespace motifs {

// The named temporary files of writes under way, kept where a signal handler can find them and
// remove them before the process ends.
//
// A temporary file is named ".motifs-HOST-PID-N.new" while it holds new bytes that have not
// got their name yet, ".motifs-HOST-PID-N.old" while it holds a copy of a file being rewritten
// in place: HOST is this machine's whole name (other characters than letters, digits,
// '-' and '.' made '_'), PID the writing process and N a count within it. That is how a
// later run tells a leftover of its own from another program's file (see leftovers.h).
// A copy's name also says what its file will hold once the rewrite is whole,
// ".motifs-HOST-PID-N.iINODE-sSIZE-cCRC.old" (a RewriteRecord), so that a later run can tell a
// file rewritten whole from a torn one without the new bytes; copies named before that record
// existed have none.

/// What a temporary file holds, and so what its name ends with.
enum class TemporaryRole { New_Bytes, Old_Copy };

/// A temporary file: its name in the directory open as `directory`.
struct PendingFile {
    int directory = -1;
    std::string name;
};

/// What a file rewritten in place will be once the rewrite is whole: the file itself (its inode,
/// which a rewrite in place keeps), its size and the CRC-32 of its new bytes.
struct RewriteRecord {
    unsigned long long inode = 0;
    unsigned long long size = 0;
    std::uint32_t crc = 0;
    bool operator==(const RewriteRecord&) const = default;
};

/// The record of the file `inode` about to be rewritten with `bytes`.
RewriteRecord rewrite_record(unsigned long long inode, std::string_view bytes);

/// The CRC-32 (as zlib and PNG have it) of `bytes`, carried on from `crc`, the CRC-32 of the
/// bytes before them (0 for none).
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

/// As many names as can be pending at once: a batch's files, with room to spare.
inline constexpr std::size_t Pending_Max = 1024 + 16;

/// Notes `file` as a temporary file to remove should the process end by a signal. It must
/// neither change nor go until remove_pending(file): the handler reads it.
void add_pending(const PendingFile& file);
/// Forgets `file` again: it has gone, or has become a file to keep.
void remove_pending(const PendingFile& file);

/// A fresh temporary name (".motifs-HOST-PID-N.new" or ".old"), not yet pending; a copy's
/// carries `record` when given.
std::string temporary_name(TemporaryRole role, const std::optional<RewriteRecord>& record = {});

/// What a temporary name says, when a name is one: the host, the process and the role.
struct TemporaryName {
    std::string host;
    pid_t pid = 0;
    TemporaryRole role = TemporaryRole::New_Bytes;
    /// What a copy's file will be once rewritten whole; none for new bytes, and for a copy
    /// from a run that did not record it.
    std::optional<RewriteRecord> record;
};
std::optional<TemporaryName> parse_temporary_name(std::string_view name);

/// A machine's name as temporary names hold it.
std::string host_label_of(std::string_view machine);
/// This machine's name as temporary names hold it.
const std::string& host_label();

/// A new named file in the directory open as `directory`, opened for reading and writing, its
/// name in `file` and pending; -1 with errno set, and `file.name` empty, when none can be made.
/// `mode` passes through the umask as for any new file.
int create_named(int directory, mode_t mode, TemporaryRole role, PendingFile& file,
                 const std::optional<RewriteRecord>& record = {});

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

/// Ignores SIGXFSZ while it lives, so that a write beyond the file-size limit (ulimit -f)
/// fails with EFBIG, which a write can recover from, instead of ending the process halfway.
/// Only the outermost of nested ones changes the signal's disposition, so that a batch can
/// ignore it once for all its files. Saves run on one thread, which keeps the count.
class IgnoredFileSizeSignal final {
public:
    IgnoredFileSizeSignal();
    ~IgnoredFileSizeSignal();
    IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
    IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;
};

} // namespace motifs
