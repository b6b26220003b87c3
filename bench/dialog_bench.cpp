// The Load and Save dialogs opened on a folder of many scene files, as File > Open and
// File > Save open them from the real main window, each timed from the menu's call to the end of
// the first paint of its file list holding every file. Beside them in the same rounds, the
// anchor: a window of the Load dialog's size whose only child is a QListWidget with uniform item
// sizes, filled from one read of the directory by the dialogs' own reader, sorted as they sort.
//
//   dialog_bench [--files N] [--rounds R] [--warm-up W]
//       prints one "round" line per round: load_ms, save_ms and anchor_ms
//   dialog_bench --stalls [--files N] [--rounds R]
//       the same openings, each timing instead the longest the window's thread went without
//       coming back to its event loop: how long the windows stop answering while one opens
//   dialog_bench --memory motifs|anchor [--files N]
//       opens both dialogs (or two anchor windows) once in a fresh process and prints the peak
//       resident memory after the main window's first paint and after the dialogs

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "offscreen.h"
#include "scene/scene.h"
#include "windows/charger.h"
#include "windows/directory_reader.h"
#include "windows/mainform.h"
#include "windows/path_text.h"
#include "windows/sauver.h"

#include "peak_memory.h"

using motifs::bench::peak_resident_kb;

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

struct Options {
    int files = 10'000;
    int rounds = 15;
    int warm_up = 2;
    std::string memory; // empty for the timing rounds
    bool stalls = false;
};

bool read_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--stalls") == 0) {
            options.stalls = true;
            --i; // takes no value
        } else if (i + 1 == argc) {
            return false;
        } else if (std::strcmp(argv[i], "--files") == 0) {
            options.files = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            options.rounds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--warm-up") == 0) {
            options.warm_up = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--memory") == 0) {
            options.memory = argv[i + 1];
        } else {
            return false;
        }
    }
    return options.files >= 0 && options.rounds > 0 && options.warm_up >= 0 &&
           (options.memory.empty() || options.memory == "motifs" || options.memory == "anchor");
}

// Runs the event loop until `list` has been painted holding `count` items and that paint pass
// has ended; false when that never happens.
class ListPainted final : public QObject {
public:
    ListPainted(QListWidget* list, int count) : m_list(list), m_count(count) {
        list->viewport()->installEventFilter(this);
    }

    bool wait() {
        QTimer::singleShot(20'000, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        return m_painted;
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {

        if (event->type() == QEvent::Paint && !m_painted && m_list->count() == m_count) {
            m_painted = true;
            // After every widget of this paint pass has painted and been flushed.
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    QListWidget* m_list;
    int m_count;
    bool m_painted = false;
    QEventLoop m_loop;
};

bool wait_until_painted(QListWidget* list, int count) {
    ListPainted painted(list, count);
    return painted.wait();
}

// The anchor reads the directory as the dialogs do, with the program's own one-pass reader and
// its sort (read_directory), but on the window's thread, with nothing around it: the dialogs'
// time beyond the anchor's is what they add to the read and the sort.
QStringList read_scene_names(const QString& directory) {
    return motifs::read_directory(directory).scene_files;
}

// A window of the Load dialog's size, its file list in the same place.
QWidget* open_anchor(QWidget* parent, const QString& directory) {
    auto* window = new QWidget(parent, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(409, 276);
    auto* list = new QListWidget(window);
    list->setObjectName(u"File1"_s);
    list->setUniformItemSizes(true);
    list->setGeometry(216, 80, 161, 136);
    list->addItems(read_scene_names(directory));
    window->show();
    return window;
}

class Bench final {
public:
    Bench(const Options& options, const QString& directory)
        : m_options(options), m_window(m_scene) {
        m_scene.Chemin = motifs::to_scene_path(directory);
        m_scene.Nom_Scene = "bench";
        m_window.show();
        m_exposed = QTest::qWaitForWindowExposed(&m_window);
    }

    bool exposed() const { return m_exposed; }
    QWidget* main_window() { return &m_window; }

    /// Milliseconds from the call that opens a window to the end of its file list's first
    /// paint holding every file, or a negative number when that never came. With `stalls`,
    /// the longest stretch in that time that the event loop did not run instead.
    double time_open(const std::function<QWidget*()>& open, bool stalls = false) {
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        Clock::duration longest{};
        // A zero timer runs each time the event loop comes round: the gaps between its runs
        // are the times the thread was held by one piece of work.
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&last, &longest] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        });
        if (stalls) {
            heartbeat.start(0);
        }
        QWidget* window = open();
        auto* list = window->findChild<QListWidget*>(u"File1"_s);
        const bool painted = list != nullptr && wait_until_painted(list, m_options.files);
        const Clock::time_point end = Clock::now();
        longest = std::max(longest, end - last);
        const double elapsed =
            std::chrono::duration<double, std::milli>(stalls ? longest : end - start).count();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return painted ? elapsed : -1;
    }

    QWidget* open_load() {
        m_window.show_load_dialog();
        return m_window.findChild<motifs::Charger*>();
    }

    QWidget* open_save() {
        m_window.show_save_dialog();
        return m_window.findChild<motifs::Sauver*>();
    }

    QWidget* open_anchor_window() {
        return open_anchor(&m_window, motifs::to_qt_path(m_scene.Chemin));
    }

private:
    const Options& m_options;
    motifs::Scene m_scene;
    motifs::Mainform m_window;
    bool m_exposed = false;
};

int fail(const char* why) {
    std::fprintf(stderr, "dialog_bench: %s\n", why);
    return 1;
}

int run_rounds(const Options& options, Bench& bench) {
    for (int round = 0; round < options.warm_up + options.rounds; ++round) {
        // The order turns each round, so that no window always comes right after another.
        const std::function<QWidget*()> openers[] = {[&] { return bench.open_load(); },
                                                     [&] { return bench.open_save(); },
                                                     [&] {
                                                         return bench.open_anchor_window();
                                                     }};
        constexpr int Windows = 3;
        double times[Windows] = {};
        for (int step = 0; step < Windows; ++step) {
            const int which = (round + step) % Windows;
            times[which] = bench.time_open(openers[which], options.stalls);
            if (times[which] < 0) {
                return fail("a window's file list was never painted with every file");
            }
        }
        if (round >= options.warm_up) {
            std::printf("%s files=%d load_ms=%.3f save_ms=%.3f anchor_ms=%.3f\n",
                        options.stalls ? "stall" : "round", options.files, times[0], times[1],
                        times[2]);
        }
    }
    return 0;
}

int measure_memory(const Options& options, Bench& bench) {
    QCoreApplication::processEvents();
    const long at_start = peak_resident_kb();
    const bool motifs = options.memory == "motifs";
    for (int step = 0; step < 2; ++step) {
        QWidget* window = motifs ? (step == 0 ? bench.open_load() : bench.open_save())
                                 : bench.open_anchor_window();
        auto* list = window->findChild<QListWidget*>(u"File1"_s);
        if (list == nullptr || !wait_until_painted(list, options.files)) {
            return fail("a window's file list was never painted with every file");
        }
    }
    std::printf("memory files=%d start_kb=%ld opened_kb=%ld\n", options.files, at_start,
                peak_resident_kb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    motifs::bench::offscreen_unless_chosen();
    QApplication application(argc, argv);
    Options options;
    if (!read_options(argc, argv, options)) {
        return fail("usage: dialog_bench [--files N] [--rounds R] [--warm-up W]"
                    " [--memory motifs|anchor]");
    }

    // In the working directory, so on the disk the user's files live on.
    std::string directory = (std::filesystem::current_path() / "dialog-bench-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) {
        std::perror("dialog_bench: cannot make its directory");
        return 1;
    }
    for (int file = 0; file < options.files; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "/scene_%05d.scn", file);
        std::ofstream(directory + name) << " 1 \r\n";
    }

    int status = 0;
    {
        Bench bench(options, QString::fromStdString(directory));
        if (!bench.exposed()) {
            status = fail("the main window was never exposed");
        } else if (options.memory.empty()) {
            status = run_rounds(options, bench);
        } else {
            status = measure_memory(options, bench);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return status;
}
