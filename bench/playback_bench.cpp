// Playback as a person sees it: the real main window on the offscreen platform, the Speed bar
// at 100 ms and AUTOMATIC clicked, over a 100-image scene whose every image differs, so every
// tick repaints. Each tick is timestamped right after the window's own handler has run; from
// those come each period's deviation from the interval and the drift at the end, and from
// getrusage the processor time playback takes over its first seconds. Each painted frame is
// timestamped too, once the paint pass that showed the tick's image has ended, and set against
// an absolute schedule, the first frame + k × interval: its lateness, and the ticks of the
// schedule that no frame showed. Run it on the platform to judge (xcb under an X server).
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
#include <QEvent>
#include <QEventLoop>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>

#include "full_scene.h"
#include "offscreen.h"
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

// Notes the end of each paint pass that paints `watched`, one cell that changes at every tick.
class FramePainted final : public QObject {
public:
    explicit FramePainted(std::vector<Clock::time_point>& frames) : m_frames(frames) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_pending) {
            m_pending = true;
            // After every widget of this pass has painted and the window has been flushed.
            QTimer::singleShot(0, this, [this] {
                m_frames.push_back(Clock::now());
                m_pending = false;
            });
        }
        return false;
    }

private:
    std::vector<Clock::time_point>& m_frames;
    bool m_pending = false;
};

struct Schedule {
    double lateness_q1 = 0;
    double median_lateness = 0;
    double lateness_q3 = 0;
    double worst_lateness = 0;
    int missed = 0;
};

// The value a fraction `at` of the way through the sorted values, between neighbours.
double quantile(const std::vector<double>& sorted, double at) {
    if (sorted.empty()) {
        return 0;
    }
    const double place = at * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(place));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double part = place - static_cast<double>(below);
    return sorted[below] + part * (sorted[above] - sorted[below]);
}

// The schedule is the first tick's due time (the click + one interval) + k × interval. A frame
// belongs to the tick of the schedule it comes nearest to; a tick that no frame belongs to was
// missed.
Schedule keep_schedule(const std::vector<Clock::time_point>& frames, Clock::time_point first_tick,
                       double interval, std::size_t ticks) {
    Schedule schedule;
    if (frames.empty()) {
        schedule.missed = static_cast<int>(ticks);
        return schedule;
    }
    std::vector<double> lateness;
    std::vector<bool> shown(ticks, false);
    for (const Clock::time_point frame : frames) {
        const double since = milliseconds(frame - first_tick);
        const auto tick = static_cast<std::size_t>(std::floor(since / interval + 0.5));
        if (tick < ticks) {
            shown[tick] = true;
        }
        lateness.push_back(since - static_cast<double>(tick) * interval);
    }
    std::sort(lateness.begin(), lateness.end());
    schedule.lateness_q1 = quantile(lateness, 0.25);
    schedule.median_lateness = quantile(lateness, 0.5);
    schedule.lateness_q3 = quantile(lateness, 0.75);
    schedule.worst_lateness = lateness.back();
    schedule.missed = static_cast<int>(std::count(shown.begin(), shown.end(), false));
    return schedule;
}

int fail(const char* why) {
    std::fprintf(stderr, "playback_bench: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    motifs::bench::offscreen_unless_chosen();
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
    std::vector<Clock::time_point> frames;
    frames.reserve(static_cast<std::size_t>(options.ticks) + 1);
    // The first cell changes at every step of this scene: its image's bit 0 does.
    auto* first_cell = window.findChild<QWidget*>(u"Led_1_0"_s);
    if (first_cell == nullptr) {
        return fail("the window has no cell Led_1_0");
    }
    FramePainted frame_watch(frames);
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
    // The click's own repaint of the button is no frame of the playback.
    QCoreApplication::processEvents();
    first_cell->installEventFilter(&frame_watch);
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
    // The last tick's frame comes after its tick; frames of later ticks count for none.
    QTest::qWait(options.interval_ms / 4);
    first_cell->removeEventFilter(&frame_watch);
    const Schedule schedule = keep_schedule(
        frames, start + std::chrono::milliseconds(options.interval_ms), interval, ticks.size());
    const double whole_cpu = processor_seconds() - cpu_at_start;
    const double whole_wall = milliseconds(ticks.back() - start) / 1000;

    std::printf("playback ticks=%d interval_ms=%d median_deviation_ms=%.3f "
                "worst_deviation_ms=%.3f worst_tick=%zu drift_ms=%.3f cpu_seconds=%.4f "
                "cpu_wall_seconds=%.3f cpu_percent=%.3f frames=%zu lateness_q1_ms=%.3f "
                "median_lateness_ms=%.3f "
                "lateness_q3_ms=%.3f worst_lateness_ms=%.3f missed_ticks=%d run_cpu_seconds=%.4f "
                "run_seconds=%.3f\n",
                options.ticks, options.interval_ms, median, worst, worst_tick + 1, drift, cpu,
                cpu_wall, 100 * cpu / cpu_wall, frames.size(), schedule.lateness_q1,
                schedule.median_lateness, schedule.lateness_q3, schedule.worst_lateness,
                schedule.missed, whole_cpu, whole_wall);
    return 0;
}
