#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace motifs {

/// What the command line of motifs asks for.
struct ProgramOptions {
    enum class Action { Run, Help, Version, Usage_Error, List_Journals };

    Action action = Action::Run;
    QString scene_file;       // the scene to start with; empty for the usual start-up
    QString board_port;       // the serial port of a board to keep showing the grid; empty for none
    QString error;            // what is wrong, for Usage_Error
    QString recover_id;       // the recovery journal to start with restored; empty for none
    bool no_recovery = false; // no recovery journal for this run, and none offered
    /// Where Qt's own options and their values stand among the arguments, in order: all that
    /// Qt is to see of the command line.
    QList<qsizetype> qt_arguments;
};

/// Reads the arguments after the program's name, the GNU way: --help (-h) and --version (-v)
/// act wherever they stand, "--" ends the options, --board PORT (or --board=PORT) names a
/// board's serial port, --recover lists the recovery journals, --recover=ID starts with one
/// restored, --no-recovery keeps none for the run, and one scene file may follow. Qt's own
/// options (-reverse, -style NAME ...) are taken and set apart, so that the whole command line
/// is judged before Qt starts, and with no display.
ProgramOptions parse_program_options(const QStringList& arguments);

/// The text --help prints, and the line --version prints.
QString program_help_text();
QString program_version_text();

} // namespace motifs
