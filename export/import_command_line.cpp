#include "export/import_command_line.h"

#include <algorithm>

#include <getopt.h>

#include "export/program_text.h"

namespace motifs {

namespace {

constexpr char Program[] = "motifs-import";

enum LongOnly : int {
    Help_Option = 256,
    Version_Option,
    Grid_Option,
    Threshold_Option,
    Invert_Option,
    First_Option,
    Ignore_Delays_Option,
};

ParsedImportCommandLine wrong(std::string error) {
    ParsedImportCommandLine parsed;
    parsed.usage_error = true;
    parsed.error = std::move(error);
    return parsed;
}

// The options that take a number: their names, ranges and where the value goes.
struct NumberOption {
    int option;
    const char* name;
    int least;
    int most;
    int ImportOptions::*field;
};

constexpr NumberOption Number_Options[] = {
    {Grid_Option, "grid", 1, Image_Max, &ImportOptions::grid_columns},
    {Threshold_Option, "threshold", Threshold_Min, Threshold_Max, &ImportOptions::threshold},
    {First_Option, "first", 1, Image_Max, &ImportOptions::first},
};

} // namespace

ParsedImportCommandLine parse_import_command_line(int argc, char* argv[]) {
    static const option long_options[] = {
        {"output", required_argument, nullptr, 'o'},
        {"grid", required_argument, nullptr, Grid_Option},
        {"threshold", required_argument, nullptr, Threshold_Option},
        {"invert", no_argument, nullptr, Invert_Option},
        {"first", required_argument, nullptr, First_Option},
        {"ignore-delays", no_argument, nullptr, Ignore_Delays_Option},
        {"help", no_argument, nullptr, Help_Option},
        {"version", no_argument, nullptr, Version_Option},
        {nullptr, 0, nullptr, 0},
    };

    // getopt names the program by argv[0] in its own messages; they should read like ours
    // whatever path the program was started by.
    static char program_name[] = "motifs-import";
    if (argc > 0) {
        argv[0] = program_name;
    }

    ParsedImportCommandLine parsed;
    ImportCommandLine& command = parsed.command;
    std::vector<int> given;
    const auto once = [&given](int option) {
        const bool first = std::find(given.begin(), given.end(), option) == given.end();
        given.push_back(option);
        return first;
    };
    for (;;) {
        const int option = getopt_long(argc, argv, "o:", long_options, nullptr);
        if (option == -1) {
            break;
        }
        // The first of --help and --version asked for answers, once the whole line is judged:
        // a wrong option after it is still a wrong line.
        if (option == Help_Option || option == Version_Option) {
            if (command.action == ImportCommandLine::Action::Import) {
                command.action = option == Help_Option ? ImportCommandLine::Action::Help
                                                       : ImportCommandLine::Action::Version;
            }
            continue;
        }
        if (option == '?' || option == ':') {
            return wrong({}); // getopt has printed what is wrong
        }
        const std::string name =
            option == 'o'             ? "-o"
            : option == Invert_Option ? "--invert"
            : option == Ignore_Delays_Option
                ? "--ignore-delays"
                : std::string("--") + std::find_if(std::begin(Number_Options),
                                                   std::end(Number_Options),
                                                   [option](const NumberOption& number) {
                                                       return number.option == option;
                                                   })
                                          ->name;
        if (!once(option)) {
            return wrong("option " + name + " given more than once");
        }
        if (option == 'o') {
            command.output = optarg;
            continue;
        }
        if (option == Invert_Option) {
            command.options.invert = true;
            continue;
        }
        if (option == Ignore_Delays_Option) {
            command.options.frame_per_image = true;
            continue;
        }
        for (const NumberOption& number : Number_Options) {
            if (number.option != option) {
                continue;
            }
            const std::optional<int> value = number_within(optarg, number.least, number.most);
            if (!value) {
                return wrong(name + " takes a whole number from " + std::to_string(number.least) +
                             " to " + std::to_string(number.most) + ", not " +
                             option_value_shown(optarg));
            }
            command.options.*number.field = *value;
        }
    }

    command.inputs.assign(argv + optind, argv + argc);
    if (command.inputs.empty() && command.action == ImportCommandLine::Action::Import) {
        return wrong("missing picture file");
    }
    for (const std::string& input : command.inputs) {
        if (input == "-") {
            return wrong("a picture is read from its file, not from standard input");
        }
    }
    return parsed;
}

std::string import_help_text() {
    return std::string("Usage: ") + Program + " [OPTION]... PICTURE...\n" +
           "Write a motifs scene file of the frames of each PICTURE, in order: an animated\n"
           "GIF, every frame as a viewer shows it and for as long, or a PNG, one image or\n"
           "with --grid a sheet of them; each frame scaled to the 6 x 6 LEDs.\n"
           "\n"
           "The scene goes beside the first PICTURE, with .scn in place of its extension\n"
           "(wave.gif gives wave.scn), unless -o names it.\n"
           "\n"
           "  -o, --output=FILE      write the scene to FILE; with FILE -, to standard output\n"
           "      --grid=C           a PNG is a sheet of C images a row, as motifs-export\n"
           "                         -f png --grid C writes it\n"
           "      --threshold=PERCENT  light an LED where its part of the frame is at least\n"
           "                         PERCENT bright, 0 to 100 (50)\n"
           "      --invert           light the dark parts instead: dark art on light\n"
           "      --first=N          take the first N images of all, 1 to 100; more than\n"
           "                         100 images are refused without it\n"
           "      --ignore-delays    one image a GIF frame, however long it is shown\n"
           "      --help             display this help and exit\n"
           "      --version          output version information and exit\n"
           "\n"
           "A part of a frame is as bright as its brightest colour channel, times its\n"
           "opacity: transparent parts are dark, and stay dark with --invert.\n"
           "\n"
           "A GIF's time unit is its shortest frame delay, within 100 to 2000 ms: a frame\n"
           "shown for k units becomes k images, and the unit is printed as the interval\n"
           "to play the scene at.\n"
           "\n"
           "Exit status: 0 when the scene was written, 1 when a picture could not be read\n"
           "or the scene not written (the file is then left as it was), 2 when the command\n"
           "line is wrong.\n";
}

std::string import_usage_hint() {
    return std::string("Usage: ") + Program + " [OPTION]... PICTURE...\nTry '" + Program +
           " --help' for more information.\n";
}

} // namespace motifs
