#include <cstdio>

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "files/standard_streams.h"
#include "scene/scene.h"
#include "windows/application.h"
#include "windows/mainform.h"
#include "windows/program_options.h"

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
    // Help and version answer before Qt looks for a display, which they do not need.
    const ProgramOptions early =
        motifs::parse_program_options(arguments_after_the_name(argc, argv));
    if (early.action == ProgramOptions::Action::Help) {
        std::fputs(motifs::program_help_text().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (early.action == ProgramOptions::Action::Version) {
        std::fputs(motifs::program_version_text().toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    motifs::configure_application();
    // Qt has taken its own options out of the arguments by now: what is left is ours.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const ProgramOptions options = motifs::parse_program_options(arguments);
    if (options.action == ProgramOptions::Action::Usage_Error) {
        std::fprintf(stderr, "motifs: %s\nTry 'motifs --help' for more information.\n",
                     options.error.toLocal8Bit().constData());
        return 2;
    }

    // The one scene of the run; the windows read and write it through this reference.
    motifs::Scene scene;
    motifs::Mainform window(scene);
    window.show();
    if (!options.scene_file.isEmpty()) {
        // Once the window is up, so that a message about the file stands in front of it.
        QTimer::singleShot(0, &window,
                           [&window, file = options.scene_file] { window.open_scene_file(file); });
    }
    return QApplication::exec();
}
