#include "windows/program_options.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

ProgramOptions parse_program_options(const QStringList& arguments) {
    ProgramOptions options;
    QStringList files;
    bool options_ended = false;
    for (const QString& argument : arguments) {
        if (options_ended || argument == u"-"_s || !argument.startsWith(u'-')) {
            files.append(argument);
        } else if (argument == u"--"_s) {
            options_ended = true;
        } else if (argument == u"--help"_s || argument == u"-h"_s) {
            return {ProgramOptions::Action::Help, {}, {}};
        } else if (argument == u"--version"_s || argument == u"-v"_s) {
            return {ProgramOptions::Action::Version, {}, {}};
        } else if (options.error.isEmpty()) {
            options.error = u"unknown option '%1'"_s.arg(argument);
        }
    }
    if (options.error.isEmpty() && files.size() > 1) {
        options.error = u"one scene file at most, not %1"_s.arg(files.size());
    }
    if (!options.error.isEmpty()) {
        options.action = ProgramOptions::Action::Usage_Error;
        return options;
    }
    options.scene_file = files.value(0);
    return options;
}

QString program_help_text() {
    return u"Usage: motifs [OPTION]... [SCENE]\n"
           "Draw animated patterns for a 6 x 6 LED matrix and generate their object file.\n"
           "\n"
           "With SCENE, start with that scene file loaded, as File > Open does; its directory\n"
           "and name become those of the scene's files. Without it, start on an empty\n"
           "one-image scene named Sans_Nom.SCN in the home directory.\n"
           "\n"
           "  -h, --help     display this help and exit\n"
           "  -v, --version  output version information and exit\n"
           "\n"
           "Qt's own options, such as -style NAME or -platform offscreen, are taken too.\n"
           "motifs needs a graphical session; --help and --version do not.\n"
           "Exit status: 0, or 2 for a wrong command line.\n"_s;
}

QString program_version_text() {
    return u"motifs %1\n"_s.arg(QStringLiteral(MOTIFS_VERSION));
}

} // namespace motifs
