// Loaded into a Qt Widgets program through LD_PRELOAD, before the program's own code runs: it
// watches for the first paint of the program's main window, then prints how long the process
// took to get there and its peak resident memory, and ends the process. The program itself is
// the one built and installed, unchanged, so its own start-up path is what gets measured.
//
// The clock starts at MOTIFS_SPAWN_NS, the CLOCK_MONOTONIC nanoseconds at which the driver
// spawned the process; without it, at the process's start time from /proc (10 ms steps).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <unistd.h>

#include "peak_memory.h"

using motifs::bench::peak_resident_kb;

namespace {

std::int64_t now_ns(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The process's start, as a CLOCK_MONOTONIC time in nanoseconds.
std::int64_t process_start_ns() {
    if (const char* spawned = std::getenv("MOTIFS_SPAWN_NS"); spawned != nullptr) {
        return std::strtoll(spawned, nullptr, 10);
    }
    // Field 22 of /proc/self/stat, after the command name in parentheses, is the start time in
    // clock ticks since boot; boot time and monotonic time differ by the time spent suspended.
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const std::int64_t ticks_per_second = sysconf(_SC_CLK_TCK);
    const std::int64_t since_boot = std::stoll(field) * (1'000'000'000 / ticks_per_second);
    return since_boot - (now_ns(CLOCK_BOOTTIME) - now_ns(CLOCK_MONOTONIC));
}

double milliseconds_since(std::int64_t start_ns, std::int64_t at_ns) {
    return static_cast<double>(at_ns - start_ns) / 1e6;
}

class FirstPaintProbe final : public QObject {
public:
    explicit FirstPaintProbe(QObject* parent)
        : QObject(parent), m_application_ns(now_ns(CLOCK_MONOTONIC)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_first_paint_ns == 0 &&
            qobject_cast<QMainWindow*>(watched) != nullptr) {
            m_first_paint_ns = now_ns(CLOCK_MONOTONIC);
            // The window gets its paint before its children in the same pass: once that pass
            // has painted every widget and flushed, this call comes next.
            QTimer::singleShot(0, this, &FirstPaintProbe::report);
        }
        return false;
    }

private:
    void report() const {
        const std::int64_t painted_ns = now_ns(CLOCK_MONOTONIC);
        const std::int64_t start_ns = process_start_ns();
        std::printf("startup application_ms=%.3f first_paint_ms=%.3f painted_ms=%.3f "
                    "peak_rss_kb=%ld\n",
                    milliseconds_since(start_ns, m_application_ns),
                    milliseconds_since(start_ns, m_first_paint_ns),
                    milliseconds_since(start_ns, painted_ns), peak_resident_kb());
        std::fflush(stdout);
        std::_Exit(EXIT_SUCCESS);
    }

    std::int64_t m_application_ns;
    std::int64_t m_first_paint_ns = 0;
};

// Runs inside the QApplication's constructor, before the program's next line.
void install_probe() {
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
