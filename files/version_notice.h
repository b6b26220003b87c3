#pragma once

namespace motifs {

/// What each of the three programs writes after its name and version for --version, as GNU's
/// coding standards ask: the copyright, then the licence and what it allows. One text for all
/// three, so that they never tell different owners or terms.
inline constexpr const char* Version_Notice =
    "Copyright (C) 2026 The motifs developers\n"
    "License MIT: the MIT License <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

} // namespace motifs
