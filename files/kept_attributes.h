#pragma once

#include <string>

#include <sys/stat.h>

namespace motifs {

/// What keep_attributes() says when the new file cannot take over all of the old one's
/// attributes: an owner, group or extended attribute the user cannot give a new file.
inline constexpr int Cannot_Keep = -1;

/// The file whose attributes a new one takes: `name` in the directory open as `directory`,
/// which `path` names too, for the calls that take only a path; its status `info`.
struct OldFile {
    int directory;
    const std::string& name;
    const std::string& path;
    const struct stat& info;
};

/// Gives the new file open as `fd`, whose status is `made`, the owner, group, permissions and
/// extended attributes (ACLs among them) of `old_file`; 0, Cannot_Keep, or the errno that
/// stopped it.
int keep_attributes(int fd, const struct stat& made, const OldFile& old_file);

} // namespace motifs
