#include "windows/program_options.h"

#include "files/version_notice.h"
#include "windows/qt_options.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

ProgramOptions only(ProgramOptions::Action action) {
    ProgramOptions options;
    options.action = action;
    return options;
}

} // namespace

ProgramOptions parse_program_options(const QStringList& arguments) {
    ProgramOptions options;
    QStringList files;
    bool options_ended = false;
    const QString board = u"--board"_s;
    bool board_given = false;
    bool list_journals = false;
    // Help or the version, the first asked for; given only once the whole line is right.
    ProgramOptions::Action asked = ProgramOptions::Action::Run;
    const auto wrong = [&options](const QString& error) {
        if (options.error.isEmpty()) {
            options.error = error;
        }
    };
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (options_ended || argument == u"-"_s || !argument.startsWith(u'-')) {
            files.append(argument);
        } else if (argument == board) {
            // The next argument is the port, whatever it looks like, as getopt takes it.
            if (index + 1 < arguments.size()) {
                options.board_port = arguments.at(++index);
            }
            board_given = true;
        } else if (argument.startsWith(board + u'=')) {
            options.board_port = argument.mid(board.size() + 1);
            board_given = true;
        } else if (argument == u"--recover"_s) {
            list_journals = true;
        } else if (argument.startsWith(u"--recover="_s)) {
            options.recover_id = argument.mid(10);
            if (options.recover_id.isEmpty()) {
                wrong(u"option '--recover=' needs a journal's name"_s);
            }
        } else if (argument == u"--no-recovery"_s) {
            options.no_recovery = true;
        } else if (argument == u"--"_s) {
            options_ended = true;
        } else if (argument == u"--help"_s || argument == u"-h"_s) {
            asked = asked == ProgramOptions::Action::Run ? ProgramOptions::Action::Help : asked;
        } else if (argument == u"--version"_s || argument == u"-v"_s) {
            asked = asked == ProgramOptions::Action::Run ? ProgramOptions::Action::Version : asked;
        } else if (const QtOption qt = qt_option_at(arguments, index);
                   qt.kind == QtOption::Kind::Missing_Value) {
            wrong(u"option '%1' needs a value"_s.arg(argument));
        } else if (qt.kind != QtOption::Kind::None) {
            for (int taken = 0; taken < qt.length(); ++taken) {
                options.qt_arguments.append(index + taken);
            }
            index += qt.length() - 1;
        } else {
            wrong(u"unknown option '%1'"_s.arg(argument));
        }
    }
    if (board_given && options.board_port.isEmpty()) {
        wrong(u"option '--board' requires a port"_s);
    }
    if (!options.recover_id.isEmpty() && !files.isEmpty()) {
        wrong(u"a scene file and '--recover=' cannot both start the window"_s);
    }
    if (!options.recover_id.isEmpty() && options.no_recovery) {
        wrong(u"'--recover=' and '--no-recovery' cannot go together"_s);
    }
    if (files.size() > 1) {
        wrong(u"one scene file at most, not %1"_s.arg(files.size()));
    }
    if (!options.error.isEmpty()) {
        options.action = ProgramOptions::Action::Usage_Error;
        options.qt_arguments.clear();
        return options;
    }
    if (asked != ProgramOptions::Action::Run) {
        return only(asked);
    }
    options.scene_file = files.value(0);
    if (list_journals) {
        options.action = ProgramOptions::Action::List_Journals;
    }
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
           "      --board PORT   show the grid on a board running the live sketch, through\n"
           "                     serial port PORT (such as /dev/ttyACM0 or /dev/ttyUSB0)\n"
           "      --recover      list the recovery journals that windows left, and exit\n"
           "      --recover=ID   start with the drawing of recovery journal ID restored\n"
           "      --no-recovery  keep no recovery journal of this run and offer none\n"
           "  -h, --help         display this help and exit\n"
           "  -v, --version      output version information and exit\n"
           "\n"
           "Qt's own options, such as -style NAME or -platform offscreen, are taken too;\n"
           "any other option is refused.\n"
           "motifs needs a graphical session; --help and --version do not.\n"
           "Exit status: 0, 1 when --recover=ID names no journal that can be restored,\n"
           "or 2 for a wrong command line.\n"_s;
}

QString program_version_text() {
    return u"motifs %1\n"_s.arg(QStringLiteral(MOTIFS_VERSION)) + QString::fromUtf8(Version_Notice);
}

} // namespace motifs
