// How long "Export…" holds the window's thread while it opens on a folder of many files, beside
// the Load dialog opened on the same folder in the same rounds: each the longest stretch the
// event loop did not come round, from the call that opens the window until its list holds every
// file and has been painted, and a little after.
//
//   export_dialog_bench [--files N] [--rounds R]
//       prints one "stall" line per round: export_ms and load_ms

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "offscreen.h"
#include "scene/scene.h"
#include "windows/charger.h"
#include "windows/mainform.h"
#include "windows/path_text.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

// The longest gap between two turns of the event loop while `open` opens a window and `ready`
// is false, and for 100 ms after it turned true (the last batches, the sort, the paint).
double longest_stall(const std::function<QWidget*()>& open,
                     const std::function<bool(QWidget*)>& ready) {
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    heartbeat.start(0);
    QWidget* window = open();
    QElapsedTimer waited;
    waited.start();
    while (window != nullptr && !ready(window) && waited.elapsed() < 20'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QTest::qWait(100);
    longest = std::max(longest, Clock::now() - last);
    if (window != nullptr) {
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(longest).count();
}

} // namespace

int main(int argc, char** argv) {
    motifs::bench::offscreen_unless_chosen();
    QApplication application(argc, argv);
    int files = 10'000;
    int rounds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--files") == 0) {
            files = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::atoi(argv[i + 1]);
        }
    }
    // The scenes and as many exports of them, as a folder of a user's work holds.
    std::string directory = (std::filesystem::current_path() / "export-bench-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) {
        std::perror("export_dialog_bench: cannot make its directory");
        return 1;
    }
    for (int file = 0; file < files; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "/scene_%05d.scn", file);
        std::ofstream(directory + name) << " 1 \r\n";
        std::snprintf(name, sizeof name, "/scene_%05d.h", file);
        std::ofstream(directory + name) << "\n";
    }
    int status = 0;
    {
        motifs::Scene scene;
        motifs::Mainform window(scene, [] {});
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fputs("export_dialog_bench: the main window was never exposed\n", stderr);
            return 1;
        }
        scene.Chemin = motifs::to_scene_path(QString::fromStdString(directory));
        scene.Nom_Scene = "bench";
        const std::function<QWidget*()> open_export = [&window]() -> QWidget* {
            window.commands().action(u"export"_s)->trigger();
            return window.findChild<QFileDialog*>(u"Export"_s);
        };
        const std::function<bool(QWidget*)> export_ready = [files](QWidget* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* view = dialog->findChild<QAbstractItemView*>(u"listView"_s);
            return model != nullptr && view != nullptr &&
                   model->rowCount(view->rootIndex()) >= files;
        };
        const std::function<QWidget*()> open_load = [&window]() -> QWidget* {
            window.show_load_dialog();
            return window.findChild<motifs::Charger*>();
        };
        const std::function<bool(QWidget*)> load_ready = [files](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>(u"File1"_s);
            return list != nullptr && list->count() >= files;
        };
        for (int round = 0; round < rounds + 1; ++round) {
            const bool export_first = round % 2 == 0;
            const double first = longest_stall(export_first ? open_export : open_load,
                                               export_first ? export_ready : load_ready);
            const double second = longest_stall(export_first ? open_load : open_export,
                                                export_first ? load_ready : export_ready);
            if (round > 0) { // the first warms the caches
                std::printf("stall files=%d export_ms=%.3f load_ms=%.3f\n", files,
                            export_first ? first : second, export_first ? second : first);
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return status;
}
