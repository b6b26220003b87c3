#pragma once

#include <optional>
#include <string>

namespace motifs {

/// The descriptor a path names when it is one the process already has open: "/dev/stdin",
/// "/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N", or a link to one of them.
/// Replacing such a path would replace whatever file the descriptor stands for (the file a
/// shell's >> appends to, say), so it is written and read through the descriptor instead.
/// Nothing for any other path.
std::optional<int> open_descriptor_named(const std::string& path);

} // namespace motifs
