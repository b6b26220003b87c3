// A window, offscreen, with its recovery journal, edited by random steps until it is killed.
// After each step it writes "STEP NANOSECONDS DIGEST" to standard output: the step's number,
// when it ended (CLOCK_MONOTONIC) and a digest of what the journal keeps of the scene, so that
// the test that kills it can tell which states the journal may hold.
//
//   journal_kill_driver DIRECTORY SEED [CUT]
//
// With CUT, the process kills itself at the CUT-th system call its journal makes once editing
// has begun: a kill at each call of a write in turn.

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "files/recovery_journal.h"
#include "files/system_calls.h"
#include "scene/scene.h"
#include "windows/mainform.h"
#include "windows/recovery.h"

namespace {

std::atomic<long> g_cut{0};
std::atomic<long> g_calls{0};

int cutting_filter(const char*) {
    if (++g_calls == g_cut.load()) {
        ::raise(SIGKILL);
    }
    return 0;
}

std::uint64_t digest(const motifs::Scene& scene) {
    motifs::JournalContent kept;
    kept.scene.Motifs = scene.Motifs;
    kept.scene.Nombre_Images = scene.Nombre_Images;
    kept.scene.Chemin = scene.Chemin;
    kept.scene.Nom_Scene = scene.Nom_Scene;
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : motifs::format_journal(kept)) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    return hash;
}

std::int64_t now_ns() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: journal_kill_driver DIRECTORY SEED [CUT]\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string directory = argv[1];
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    const long cut = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    motifs::Scene scene;
    motifs::Mainform window(scene, [] {});
    window.show();
    new motifs::Recovery(window, scene, directory);

    const auto led = [&window](int row, int column) {
        return window.findChild<QAbstractButton*>(QStringLiteral("Led_%1_%2").arg(row).arg(column));
    };
    long step = 0;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, &window, [&] {
        if (step == 0 && cut > 0) {
            g_cut = cut;
            motifs::system_calls::set_filter(cutting_filter);
        }
        const auto choice = random() % 100;
        if (choice < 60) {
            led(1 + static_cast<int>(random() % 6), static_cast<int>(random() % 6))->click();
        } else if (choice < 75) {
            window.findChild<QAbstractButton*>(QStringLiteral("avancer"))->click();
        } else if (choice < 85) {
            window.findChild<QAbstractButton*>(QStringLiteral("Reculer"))->click();
        } else if (choice < 92) {
            window.findChild<QAbstractButton*>(QStringLiteral("Effacer"))->click();
        } else {
            QTest::keyClick(led(1, 1), Qt::Key_Z, Qt::ControlModifier);
        }
        ++step;
        // Written before the event loop runs again: no journal can hold this state before
        // its line is out.
        char line[96];
        const int size = std::snprintf(line, sizeof line, "%ld %lld %llu\n", step,
                                       static_cast<long long>(now_ns()),
                                       static_cast<unsigned long long>(digest(scene)));
        if (::write(STDOUT_FILENO, line, static_cast<std::size_t>(size)) != size) {
            std::_Exit(3);
        }
        steps.setInterval(static_cast<int>(random() % 25));
    });
    steps.start(0);
    return QApplication::exec();
}
