#pragma once

#include <string>

#include <sys/stat.h>

namespace motifs {

/// What keep_attributes() says when the new file cannot take over all of the old one's
/// attributes: an owner, group or extended attribute the user cannot give a new file.
inline constexpr int Cannot_Keep = -1;

/// Gives the new file open as `fd` the owner, group, permissions and extended attributes (ACLs
/// among them) of `old_file`, whose status is `old_info`; 0, Cannot_Keep, or the errno that
/// stopped it.
int keep_attributes(int fd, const std::string& old_file, const struct stat& old_info);

} // namespace motifs
