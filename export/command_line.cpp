#include "export/command_line.h"

#include <filesystem>

#include <getopt.h>

#include "scene/paths.h"

namespace motifs {

namespace {

constexpr char Program[] = "motifs-export";

enum LongOnly : int { Help_Option = 256, Version_Option };

ParsedCommandLine wrong(std::string error) {
    ParsedCommandLine parsed;
    parsed.usage_error = true;
    parsed.error = std::move(error);
    return parsed;
}

} // namespace

ParsedCommandLine parse_command_line(int argc, char* argv[]) {
    static const option long_options[] = {
        {"output", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, Help_Option},
        {"version", no_argument, nullptr, Version_Option},
        {nullptr, 0, nullptr, 0},
    };

    // getopt names the program by argv[0] in its own messages; they should read like ours
    // whatever path the program was started by.
    static char program_name[] = "motifs-export";
    if (argc > 0) {
        argv[0] = program_name;
    }

    ParsedCommandLine parsed;
    CommandLine& command = parsed.command;
    for (;;) {
        const int option = getopt_long(argc, argv, "o:", long_options, nullptr);
        if (option == -1) {
            break;
        }
        switch (option) {
        case 'o':
            if (command.output) {
                return wrong("option -o given more than once");
            }
            command.output = optarg;
            break;
        case Help_Option:
            command.action = CommandLine::Action::Help;
            return parsed;
        case Version_Option:
            command.action = CommandLine::Action::Version;
            return parsed;
        default: // getopt has printed what is wrong
            return wrong({});
        }
    }

    command.inputs.assign(argv + optind, argv + argc);
    if (command.inputs.empty()) {
        return wrong("missing scene file");
    }
    for (const std::string& input : command.inputs) {
        if (input == "-") {
            return wrong("cannot read a scene from standard input; name its file");
        }
    }
    if (command.output && command.inputs.size() > 1) {
        return wrong("option -o takes a single scene file, but " +
                     std::to_string(command.inputs.size()) + " were given");
    }
    return parsed;
}

std::string help_text() {
    return std::string("Usage: ") + Program + " [-o FILE] SCENE...\n" +
           "Write the object file of each SCENE: one \"LDATA \" line per image, byte for byte\n"
           "what \"Generate file\" in motifs writes.\n"
           "\n"
           "Each object file goes beside its scene, with \".txt\" in place of the scene's\n"
           "extension (vague.scn gives vague.txt), or \".txt\" added when it has none.\n"
           "\n"
           "  -o, --output=FILE  write the object file of the single SCENE to FILE;\n"
           "                     with FILE -, write it to standard output\n"
           "      --help         display this help and exit\n"
           "      --version      output version information and exit\n"
           "\n"
           "Exit status: 0 when every scene was converted, 1 when a scene could not be read\n"
           "or its object file not written (the others are still converted), 2 when the\n"
           "command line is wrong.\n";
}

std::string usage_hint() {
    return std::string("Usage: ") + Program + " [-o FILE] SCENE...\nTry '" + Program +
           " --help' for more information.\n";
}

std::string object_path_beside(const std::string& scene_path) {
    return std::filesystem::path(scene_path).replace_extension(Object_Extension).string();
}

} // namespace motifs
