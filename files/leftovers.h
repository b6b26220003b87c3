#pragma once

#include <string>
#include <vector>

namespace motifs {

/// What an earlier run of this program left in a directory when it was killed or crashed in
/// the midst of a save: its temporary files (named as pending_files.h says). One is taken for
/// a leftover only when every sign agrees: the whole name has the pattern, its host is this
/// machine, its process no longer runs, and it is a regular file with one link, owned by this
/// user. Any other file, another program's among them, is left alone.
struct Leftovers {
    /// Copies of files that were being rewritten in place, kept: each may hold the only whole
    /// old bytes of a torn file, so only the user may remove one.
    std::vector<std::string> copies;
    /// New bytes that never got their name, removed: their target was never touched; copies
    /// whose bytes a file of the directory holds whole, removed: the rewrite never began, or
    /// the file is as the copy has it; and copies whose own file holds the whole new bytes
    /// their name records, removed: the rewrite finished. A copy from a run that did not
    /// record the new bytes cannot be told so, and is kept unless a file holds its bytes.
    std::vector<std::string> removed;
};

/// Looks through the directory open as `directory` (an O_PATH descriptor will do) for
/// leftovers, and removes the new files among them. A directory that cannot be read has none.
Leftovers sweep_leftovers(int directory);

/// The words a save's message adds for the copies a sweep kept in `directory`, naming each;
/// empty for none.
std::string leftover_copies_note(const std::string& directory,
                                 const std::vector<std::string>& copies);

/// `name` in `directory` as messages show it: the name alone in the working directory.
std::string path_for_message(const std::string& directory, const std::string& name);

} // namespace motifs
