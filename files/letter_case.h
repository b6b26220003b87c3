#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_result.h"

namespace motifs {

// Scene files often come from a system whose file names ignore letter case: a scene named
// vague may stand on disk as VAGUE.SCN. These rules find the file a name stands for when no
// file has exactly that name.

/// Whether the two names are the same up to ASCII letter case.
bool same_up_to_letter_case(std::string_view a, std::string_view b);

/// The files beside `path` whose names are the same as its own up to ASCII letter case.
struct LetterCaseMatch {
    std::optional<std::string> path; // the one that fits, when exactly one does
    std::vector<std::string> rivals; // the names, sorted, when several fit equally well
};

/// One that differs in the extension alone (vague.SCN for vague.scn) is what the file lists
/// show, and is taken before the others; when several fit equally well none is taken, since
/// any choice could be the wrong scene. Directories are never taken.
LetterCaseMatch find_by_letter_case(const std::string& path);

/// " several files have its name up to letter case: a, b" for a message about `path`.
std::string several_by_letter_case(const std::vector<std::string>& rivals);

/// Where a file named by its rule (`path`) is written: at `path` when a file has exactly that
/// name or when no file has it in any letter case; at the one file whose name is the same up to
/// letter case otherwise. When several are, it is written nowhere: the failure names them.
struct WritePath {
    std::string path;
    std::optional<FileResult> refused;
};
WritePath path_for_writing(const std::string& path);

} // namespace motifs
