#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>

#include "files/recovery_journal.h"
#include "files/standard_streams.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/application.h"
#include "windows/live_preview.h"
#include "windows/mainform.h"
#include "windows/program_options.h"
#include "windows/recovery.h"
#include "windows/when_shown.h"

namespace {

// --recover: the journals left by windows that ended, one a line, for a person or a script.
int list_recovery_journals() {
    const std::string directory = motifs::journal_directory();
    for (const motifs::JournalEntry& entry : motifs::list_journals(directory)) {
        std::string line = entry.id + '\t';
        if (entry.running) {
            line += "running";
        } else if (!entry.content) {
            line += "unreadable\t" + entry.unreadable + '\t' + entry.path;
        } else {
            const motifs::Scene& scene = entry.content->scene;
            std::array<char, 32> when{};
            const auto changed = static_cast<std::time_t>(entry.content->changed);
            std::tm local{};
            localtime_r(&changed, &local);
            std::strftime(when.data(), when.size(), "%Y-%m-%d %H:%M:%S", &local);
            line += std::string(entry.content->unsaved ? "unsaved" : "saved") + '\t' + when.data() +
                    '\t' + std::to_string(scene.Nombre_Images) + " images\t" +
                    motifs::scene_file_path(scene);
        }
        std::puts(line.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// --recover=ID: the journal to start with, when it is one that can be restored.
std::optional<motifs::JournalEntry> journal_to_restore(const QString& id) {
    for (motifs::JournalEntry& entry : motifs::list_journals(motifs::journal_directory())) {
        if (entry.id != id.toStdString()) {
            continue;
        }
        if (entry.running) {
            std::fprintf(stderr, "motifs: recovery journal %s belongs to a running window\n",
                         entry.id.c_str());
        } else if (!entry.content) {
            std::fprintf(stderr, "motifs: recovery journal %s is unreadable: %s\n",
                         entry.id.c_str(), entry.unreadable.c_str());
        } else {
            return std::move(entry);
        }
        return std::nullopt;
    }
    std::fprintf(stderr, "motifs: no recovery journal %s; 'motifs --recover' lists them\n",
                 id.toLocal8Bit().constData());
    return std::nullopt;
}

QStringList arguments_after_the_name(int argc, char* argv[]) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    return arguments;
}

} // namespace

namespace {

// Help and version on standard output, whole, or the program says why it could not and fails,
// as motifs-export and motifs-import do: a full disk or a closed pipe is no success.
int print_whole(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "motifs: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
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
        return print_whole(motifs::program_help_text());
    case ProgramOptions::Action::Version:
        return print_whole(motifs::program_version_text());
    case ProgramOptions::Action::Usage_Error:
        std::fprintf(stderr, "motifs: %s\nTry 'motifs --help' for more information.\n",
                     options.error.toLocal8Bit().constData());
        return 2;
    case ProgramOptions::Action::List_Journals:
        return list_recovery_journals();
    case ProgramOptions::Action::Run:
        break;
    }
    std::optional<motifs::JournalEntry> restored;
    if (!options.recover_id.isEmpty()) {
        restored = journal_to_restore(options.recover_id);
        if (!restored) {
            return 1;
        }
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
    // A clean end removes the journal when the drawing is that of its file, and keeps it
    // otherwise.
    motifs::Recovery* recovery = nullptr;
    motifs::Mainform window(scene, [&recovery] {
        if (recovery != nullptr) {
            recovery->end();
        }
        motifs::Mainform::end_process_now();
    });
    const std::string journals = motifs::journal_directory();
    if (!options.no_recovery && motifs::recovery_setting_on() && !journals.empty()) {
        recovery = new motifs::Recovery(window, scene, journals, std::move(restored));
    }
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
