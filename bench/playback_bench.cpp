// Playback as a person sees it: the real main window on the offscreen platform, the Speed bar
// at 100 ms and AUTOMATIC clicked, over a 100-image scene whose every image differs, so every
// tick repaints. Each tick is timestamped right after the window's own handler has run; from
// those come each period's deviation from the interval and the drift at the end, and from
// getrusage the processor time playback takes over its first seconds.
//
//   playback_bench [--ticks N] [--cpu-ticks M] [--interval MS]   (defaults 200, 100, 100)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>

#include "full_scene.h"
#include "scene/scene.h"
#include "windows/mainform.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

struct Options {
    int ticks = 200;
    int cpu_ticks = 100;
    int interval_ms = 100;
};

bool read_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        int* target = nullptr;
        if (std::strcmp(argv[i], "--ticks") == 0) {
            target = &options.ticks;
        } else if (std::strcmp(argv[i], "--cpu-ticks") == 0) {
            target = &options.cpu_ticks;
        } else if (std::strcmp(argv[i], "--interval") == 0) {
            target = &options.interval_ms;
        }
        if (target == nullptr || i + 1 == argc) {
            return false;
        }
        *target = std::atoi(argv[++i]);
    }
    return options.ticks > 0 && options.cpu_ticks > 0 && options.cpu_ticks <= options.ticks &&
           options.interval_ms >= 100 && options.interval_ms <= 2000;
}

double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

int fail(const char* why) {
    std::fprintf(stderr, "playback_bench: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    Options options;
    if (!read_options(argc, argv, options)) {
        return fail("usage: playback_bench [--ticks N] [--cpu-ticks M<=N] [--interval 100..2000]");
    }

    motifs::Scene scene;
    motifs::Mainform window(scene);
    motifs::bench::fill_every_image(scene);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return fail("the main window was never exposed");
    }
    auto* speed = window.findChild<QScrollBar*>(u"Speed"_s);
    auto* timer = window.findChild<QTimer*>(u"Timer1"_s);
    auto* automatic = window.findChild<QAbstractButton*>(u"Auto"_s);
    if (speed == nullptr || timer == nullptr || automatic == nullptr) {
        return fail("the window has no Speed bar, Timer1 or Auto button");
    }
    speed->setValue(options.interval_ms);
    if (timer->interval() != options.interval_ms) {
        return fail("the Speed bar did not set the timer's interval");
    }

    std::vector<Clock::time_point> ticks;
    ticks.reserve(static_cast<std::size_t>(options.ticks));
    Clock::time_point cpu_end;
    double cpu_at_end = 0;
    QEventLoop loop;
    // Connected after the window's own handler, so it runs once the tick's work is done.
    QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        ticks.push_back(Clock::now());
        if (ticks.size() == static_cast<std::size_t>(options.cpu_ticks)) {
            cpu_end = ticks.back();
            cpu_at_end = processor_seconds();
        }
        if (ticks.size() == static_cast<std::size_t>(options.ticks)) {
            loop.quit();
        }
    });
    // Should playback never start or stall, the run ends anyway and says so.
    QTimer::singleShot(2 * options.ticks * options.interval_ms + 2000, &loop, &QEventLoop::quit);

    QTest::mouseClick(automatic, Qt::LeftButton);
    const Clock::time_point start = Clock::now();
    const double cpu_at_start = processor_seconds();
    loop.exec();
    if (ticks.size() != static_cast<std::size_t>(options.ticks)) {
        return fail("playback stopped before the last tick");
    }

    const double interval = options.interval_ms;
    std::vector<double> deviations;
    Clock::time_point previous = start;
    for (const Clock::time_point tick : ticks) {
        deviations.push_back(std::abs(milliseconds(tick - previous) - interval));
        previous = tick;
    }
    const std::size_t worst_tick = static_cast<std::size_t>(
        std::max_element(deviations.begin(), deviations.end()) - deviations.begin());
    const double worst = deviations[worst_tick];
    std::vector<double> sorted = deviations;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    const double median =
        sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    const double drift = milliseconds(ticks.back() - start) - interval * options.ticks;
    const double cpu_wall = milliseconds(cpu_end - start) / 1000;
    const double cpu = cpu_at_end - cpu_at_start;

    std::printf("playback ticks=%d interval_ms=%d median_deviation_ms=%.3f "
                "worst_deviation_ms=%.3f worst_tick=%zu drift_ms=%.3f cpu_seconds=%.4f "
                "cpu_wall_seconds=%.3f cpu_percent=%.3f\n",
                options.ticks, options.interval_ms, median, worst, worst_tick + 1, drift, cpu,
                cpu_wall, 100 * cpu / cpu_wall);
    return 0;
}
