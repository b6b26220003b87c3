#pragma once

#include <QString>
#include <QStringList>

namespace motifs {

/// What the command line of motifs asks for.
struct ProgramOptions {
    enum class Action { Run, Help, Version, Usage_Error };

    Action action = Action::Run;
    QString scene_file; // the scene to start with; empty for the usual start-up
    QString error;      // what is wrong, for Usage_Error
};

/// Reads the arguments after the program's name, the GNU way: --help (-h) and --version (-v)
/// act wherever they stand, "--" ends the options, and one scene file may follow. Qt's own
/// options (-reverse, -style ...) must be gone already, except where only help and version are
/// looked for: they are then passed over.
ProgramOptions parse_program_options(const QStringList& arguments);

/// The text --help prints, and the line --version prints.
QString program_help_text();
QString program_version_text();

} // namespace motifs
