#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/picture_import.h"

namespace motifs {

/// What a well-formed motifs-import command line asks for.
struct ImportCommandLine {
    enum class Action { Import, Help, Version };

    Action action = Action::Import;
    std::vector<std::string> inputs;   // the pictures, in order
    std::optional<std::string> output; // from -o; "-" is standard output
    ImportOptions options;
};

/// A command line, or what is wrong with it (empty when getopt has said it already).
struct ParsedImportCommandLine {
    ImportCommandLine command;
    bool usage_error = false;
    std::string error;
};

/// Reads motifs-import's command line the GNU way: options and pictures in any order, "--"
/// ends the options, --help and --version act as soon as they are met.
ParsedImportCommandLine parse_import_command_line(int argc, char* argv[]);

/// The text --help prints.
std::string import_help_text();

/// The one line a wrong command line prints after its error.
std::string import_usage_hint();

} // namespace motifs
