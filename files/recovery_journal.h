#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_result.h"
#include "scene/scene.h"

namespace motifs {

/// The version the journal's first line names; a reader takes this one alone.
inline constexpr int Journal_Version = 1;
/// Journals of windows that ended are removed this many days after their last change.
inline constexpr int Journal_Days_Kept = 30;
inline constexpr char Journal_Extension[] = ".journal";
inline constexpr char Journal_Lock_Extension[] = ".lock";

/// What a recovery journal keeps of a running window's scene: every slot of the store, the
/// count, the current image, Chemin and Nom_Scene (the scene's other values are left at their
/// start-up values), whether it differs from the file last loaded or saved, and when it last
/// changed.
struct JournalContent {
    Scene scene;
    bool unsaved = true;
    std::int64_t changed = 0; // seconds since the epoch

    bool operator==(const JournalContent&) const = default;
};

/// The journal's bytes, one text the reader gives back exactly:
///   motifs recovery journal 1
///   changed SECONDS
///   unsaved 0|1
///   count N
///   current N
///   chemin LENGTH BYTES
///   nom LENGTH BYTES
///   101 lines of the slots 0..100, each the 64 cells row by row, separated by one blank
///   end CRC
/// every line ended by LF; numbers in decimal with no sign but '-' and no leading zero; CRC the
/// CRC-32 of every byte before "end", as 8 lower-case hex digits.
std::string format_journal(const JournalContent& content);

/// Reads the bytes format_journal makes. Anything else (another version, a torn or truncated
/// file, a value out of its range, a byte too many) gives no content and a reason.
struct JournalReading {
    std::optional<JournalContent> content;
    std::string reason; // empty when read
};
JournalReading parse_journal(std::string_view bytes);

/// The directory of the journals: $XDG_STATE_HOME/motifs when that is an absolute path, else
/// $HOME/.local/state/motifs; empty when neither can be told.
std::string journal_directory();

/// A name for this run's journal that no other window, user or machine sharing the directory
/// takes: the machine's whole name, the user's id, the process id and 64 random bits.
std::string new_journal_id();
/// The user id a journal's name holds, or -1 when the name is none of ours.
long journal_id_user(std::string_view id);

std::string journal_path(const std::string& directory, const std::string& id);
std::string journal_lock_path(const std::string& directory, const std::string& id);

/// A journal found in the directory, of this user.
struct JournalEntry {
    std::string id;
    std::string path;
    bool running = false;                  // its window still runs: never offered
    std::int64_t modified = 0;             // the file's time, seconds since the epoch
    std::optional<JournalContent> content; // none when unreadable
    std::string unreadable;                // why it could not be read
};

/// The journals of this user in `directory`, the last written first. A journal is running while its
/// window holds the lock on its lock file. For a journal of an ended window, `unsaved` says
/// whether its drawing differs from its scene file as the file is now.
std::vector<JournalEntry> list_journals(const std::string& directory);

/// Removes a journal and its lock file; the result says why it could not.
FileResult remove_journal(const std::string& directory, const std::string& id);

/// Removes the readable journals of ended windows whose last change is older than
/// Journal_Days_Kept days before `now`; unreadable ones stay for the user to look at.
void remove_old_journals(const std::string& directory, std::int64_t now);

/// The lock a running window holds on its journal's lock file, from its first write to its end,
/// so that no other window takes the journal for one left behind.
class JournalLock final {
public:
    JournalLock() = default;
    ~JournalLock();
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    /// Creates the directory when missing, then the lock file, and locks it.
    FileResult take(const std::string& directory, const std::string& id);
    bool held() const { return m_fd >= 0; }
    /// Removes the lock file and lets the lock go.
    void release();

private:
    int m_fd = -1;
    std::string m_path;
};

/// True when the scene's cells and count are those of the scene file at its path.
bool scene_equals_its_file(const Scene& scene);

} // namespace motifs
