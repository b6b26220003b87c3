// What the recovery journal costs a person drawing: a click on a cell and a stroke across a
// row, each to its repaint, in the real main window shown offscreen, its journal connected to
// it and then not, gesture by gesture, so that both see the same window and the same machine.
// Between two gestures the event loop runs for a moment, as between a person's clicks: the
// journal's timer fires there and its writer thread works while the next gesture is timed.
// Then the journal's cost a change: the window thread's share (the hook, and the copy and
// comparison of the scene a write begins with) and the writer's (the bytes formatted and
// written whole, flushed, through the atomic write).
//
//   journal_bench [--quick]
//
// Each figure is given as the median of the rounds with the first and third quartiles; each
// ratio as on/off, round by round, with its quartiles.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "files/atomic_write.h"
#include "files/recovery_journal.h"
#include "offscreen.h"
#include "scene/scene.h"
#include "windows/colour_button.h"
#include "windows/mainform.h"
#include "windows/recovery.h"
#include "windows/recovery_journal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Qt::Literals::StringLiterals;

struct Quartiles {
    double low;
    double median;
    double high;
};

Quartiles quartiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        const double place = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(place);
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] +
               (values[above] - values[below]) * (place - static_cast<double>(below));
    };
    return {at(0.25), at(0.5), at(0.75)};
}

double median(std::vector<double> values) {
    return quartiles(std::move(values)).median;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Window {
    explicit Window(const std::string& journal_directory) {
        window.show();
        recovery = new motifs::Recovery(window, scene, journal_directory);
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fputs("journal_bench: the window did not come up\n", stderr);
        }
    }
    QPoint centre(int row, int column) {
        auto* led = window.findChild<motifs::ColourButton*>(u"Led_%1_%2"_s.arg(row).arg(column));
        return led->mapTo(&window, led->rect().center());
    }

    motifs::Scene scene;
    motifs::Mainform window{scene, [] {
                            }};
    motifs::Recovery* recovery = nullptr;

    /// The journal told of the window's changes, or not: on, as a run has it, or off, as with
    /// --no-recovery.
    void journal(bool on) {
        motifs::RecoveryJournal* journal = &recovery->journal();
        if (on) {
            painted = QObject::connect(&window, &motifs::Mainform::grid_painted, journal,
                                       &motifs::RecoveryJournal::scene_touched);
            labels = QObject::connect(&window, &motifs::Mainform::labels_changed, journal,
                                      &motifs::RecoveryJournal::scene_touched);
        } else {
            // Recovery's own connections, and these, whichever were made.
            QObject::disconnect(&window, nullptr, journal, nullptr);
        }
    }
    QMetaObject::Connection painted;
    QMetaObject::Connection labels;
};

// One click on a cell, from the press to the end of its repaint.
double click(Window& w) {
    QWindow* handle = w.window.windowHandle();
    const QPoint at = w.centre(3, 2);
    const auto start = Clock::now();
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    QCoreApplication::sendPostedEvents();
    return since(start);
}

// A stroke: pressed on the first cell of row 4, moved across the six, released, repainted.
double stroke(Window& w) {
    QWindow* handle = w.window.windowHandle();
    const auto start = Clock::now();
    QTest::mousePress(handle, Qt::LeftButton, {}, w.centre(4, 0));
    for (int column = 1; column < 6; ++column) {
        QTest::mouseMove(handle, w.centre(4, column));
        QCoreApplication::sendPostedEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, w.centre(4, 5));
    QCoreApplication::sendPostedEvents();
    return since(start);
}

void compare(const char* what, double (*gesture)(Window&), Window& w, int rounds, int gestures) {
    std::vector<double> on_medians;
    std::vector<double> off_medians;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        // Gesture by gesture, on and off by turns (the order turning too), so that both see
        // the machine as it is at that moment; the journal's writes, on its own thread, go on
        // through both.
        std::vector<double> times[2];
        for (int index = 0; index < gestures; ++index) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool journal = (index + turn) % 2 == 0;
                w.journal(journal);
                // A person's pause, short: the journal's timer and writer run in it and on.
                QTest::qWait(2);
                times[journal ? 0 : 1].push_back(gesture(w));
            }
        }
        const double medians[2] = {median(times[0]), median(times[1])};
        on_medians.push_back(medians[0]);
        off_medians.push_back(medians[1]);
        ratios.push_back(medians[0] / medians[1]);
    }
    const Quartiles a = quartiles(on_medians);
    const Quartiles b = quartiles(off_medians);
    const Quartiles r = quartiles(ratios);
    std::printf("%-7s journal on  %7.1f us [%7.1f, %7.1f]\n", what, a.median, a.low, a.high);
    std::printf("%-7s journal off %7.1f us [%7.1f, %7.1f]\n", what, b.median, b.low, b.high);
    std::printf("%-7s on/off      %7.3f x  [%7.3f, %7.3f]  goal 1.05 x: %s\n", what, r.median,
                r.low, r.high, r.high <= 1.05 ? "met over the spread" : "not met over the spread");
}

void cost_a_change(const std::string& directory, int rounds) {
    motifs::Scene scene;
    for (int image = 0; image < motifs::Slots; ++image) {
        scene.cell(1 + image % 6, image % 6, image) = 1;
    }
    scene.Nombre_Images = 100;
    scene.Chemin = directory;
    scene.Nom_Scene = "bench";
    // The window thread's share: what write_due does, a copy of the scene and its comparison
    // with the last one written.
    std::vector<double> snapshot;
    motifs::Scene last = scene;
    for (int round = 0; round < rounds * 100; ++round) {
        scene.cell(2, 2, 50) ^= 1;
        const auto start = Clock::now();
        const bool same = last.Motifs == scene.Motifs &&
                          last.Nombre_Images == scene.Nombre_Images &&
                          last.Chemin == scene.Chemin && last.Nom_Scene == scene.Nom_Scene;
        if (!same) {
            last = scene;
        }
        snapshot.push_back(since(start));
    }
    // The writer thread's share: the bytes, whether the drawing is its file's, the atomic write.
    std::vector<double> format;
    std::vector<double> write;
    const std::string path = motifs::journal_path(directory, "bench_u0_p0_00");
    for (int round = 0; round < rounds * 5; ++round) {
        scene.cell(2, 2, 50) ^= 1;
        motifs::JournalContent content;
        content.scene = scene;
        auto start = Clock::now();
        content.unsaved = !motifs::scene_equals_its_file(content.scene);
        const std::string bytes = motifs::format_journal(content);
        format.push_back(since(start));
        start = Clock::now();
        if (!motifs::write_file_atomically(path, bytes).ok()) {
            std::fputs("journal_bench: the journal could not be written\n", stderr);
            return;
        }
        write.push_back(since(start));
    }
    // The hook every change shown runs on the window's thread.
    QTemporaryDir hook_dir;
    motifs::RecoveryJournal journal(scene, hook_dir.path().toStdString());
    constexpr int Touches = 100000;
    const auto start = Clock::now();
    for (int index = 0; index < Touches; ++index) {
        journal.scene_touched();
    }
    const double touch = since(start) / Touches;
    const Quartiles s = quartiles(snapshot);
    const Quartiles f = quartiles(format);
    const Quartiles w = quartiles(write);
    std::printf("a change, window thread: hook %.3f us; scene copied and compared %.1f us "
                "[%.1f, %.1f]\n",
                touch, s.median, s.low, s.high);
    std::printf("a change, writer thread: read of its file and bytes %.1f us [%.1f, %.1f]; "
                "atomic write %.1f us [%.1f, %.1f]\n",
                f.median, f.low, f.high, w.median, w.low, w.high);
}

} // namespace

int main(int argc, char* argv[]) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    motifs::bench::offscreen_unless_chosen();
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    QApplication::setStyle(u"Fusion"_s);
    const QTemporaryDir state;
    const std::string directory = state.path().toStdString();
    Window window(directory);
    const int rounds = quick ? 3 : 15;
    const int gestures = quick ? 20 : 150;
    compare("click", click, window, rounds, gestures);
    compare("stroke", stroke, window, rounds, gestures);
    cost_a_change(directory, quick ? 2 : 20);
    return 0;
}
