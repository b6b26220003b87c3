#include <cstdio>
#include <vector>

#include <QApplication>
#include <QStringList>

#include "files/standard_streams.h"
#include "scene/scene.h"
#include "windows/application.h"
#include "windows/live_preview.h"
#include "windows/mainform.h"
#include "windows/program_options.h"
#include "windows/when_shown.h"

namespace {

QStringList arguments_after_the_name(int argc, char* argv[]) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    return arguments;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything opens a descriptor: a closed standard error would otherwise become the
    // display's connection, and Qt's first warning would go into it.
    if (!motifs::open_standard_streams()) {
        return 1;
    }
    using motifs::ProgramOptions;
    // The whole command line is judged before Qt looks for a display: help, version and a
    // wrong command line need none.
    const ProgramOptions options =
        motifs::parse_program_options(arguments_after_the_name(argc, argv));
    switch (options.action) {
    case ProgramOptions::Action::Help:
        std::fputs(motifs::program_help_text().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramOptions::Action::Version:
        std::fputs(motifs::program_version_text().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramOptions::Action::Usage_Error:
        std::fprintf(stderr, "motifs: %s\nTry 'motifs --help' for more information.\n",
                     options.error.toLocal8Bit().constData());
        return 2;
    case ProgramOptions::Action::Run:
        break;
    }

    // Qt sees its own options alone, as they were given: never the scene file, which may look
    // like one of them after "--".
    std::vector<char*> qt_argv{argv[0]};
    for (const qsizetype index : options.qt_arguments) {
        qt_argv.push_back(argv[index + 1]);
    }
    qt_argv.push_back(nullptr);
    int qt_argc = static_cast<int>(qt_argv.size()) - 1;
    QApplication app(qt_argc, qt_argv.data());
    motifs::configure_application();

    // The one scene of the run; the windows read and write it through this reference.
    motifs::Scene scene;
    motifs::Mainform window(scene);
    window.show();
    // The grid menu's "Live preview", on from the start with --board.
    new motifs::LivePreview(window, options.board_port);
    if (!options.scene_file.isEmpty()) {
        // Once the window is on the screen, so that a message about the file stands over it
        // and in front of it; before the user's first step, so that undo starts from it.
        motifs::when_shown(&window, [&window, file = options.scene_file] {
            window.open_start_up_scene_file(file);
        });
    }
    return QApplication::exec();
}
