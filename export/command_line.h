#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/formats.h"

namespace motifs {

/// Exit statuses, as the manual page lists them.
enum ExitStatus : int {
    Exit_Success = 0,
    Exit_Bad_Input = 1, // a scene could not be read or its object file not written
    Exit_Usage = 2,     // the command line is wrong
};

/// What a well-formed command line asks for.
struct CommandLine {
    enum class Action { Convert, Help, Version };

    Action action = Action::Convert;
    std::vector<std::string> inputs;
    std::optional<std::string> output; // from -o; "-" is standard output
    ExportOptions options;             // --format and the options of the formats
    bool live = false;                 // --live: the live sketch's folder, from no scene
};

/// The folder `motifs-export -f arduino --live` writes without -o.
inline constexpr char Live_Sketch_Folder[] = "motifs_live";

/// A command line, or what is wrong with it (empty when nothing is). getopt may already have
/// said what was wrong on standard error; `error` is then empty and `usage_error` true.
struct ParsedCommandLine {
    CommandLine command;
    bool usage_error = false;
    std::string error;
};

/// Reads the command line the GNU way: options and scene files in any order, "--" ends the
/// options, --help and --version act as soon as they are met.
ParsedCommandLine parse_command_line(int argc, char* argv[]);

/// The text --help prints.
std::string help_text();

/// The one line a wrong command line prints after its error.
std::string usage_hint();

/// Where a scene's output goes by default: beside it, with the format's extension (".txt" for
/// the object file) in place of its own, or added when it has none (a leading dot, as in
/// ".vague", starts no extension).
std::string object_path_beside(const std::string& scene_path, Format format = Format::Ldata);

} // namespace motifs
