// A fuzzer of the whole live-preview link: a window drives a board on a pseudo-terminal whose
// other side says what a hostile or broken board could, chosen at random step after step:
// floods of hellos, versions that change at every line, lines far longer than any hello,
// garbage, bytes cut anywhere, the board unplugged and plugged back, the grid changing, a box
// answered. After each step, and all along from a timer, it checks what nothing a board sends
// may break: at most one message box on the screen, never a box waiting inside another's event
// loop, a heap that does not grow without bound, and a window that still shows a board of our
// version the grid. Built with the sanitizers, a crash or a report ends it too.
//
// Usage: live_link_fuzzer [--seconds N] [--steps N] [--seed N]
//   runs until N seconds (10 unless told) or N steps (1,000,000 unless told) have gone, from
//   the seed given or one drawn and printed, so that a failure can be run again.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes allocated and not freed (its allocator_interface.h,
// which not every compiler installs).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "fake_board.h"
#include "mainform_fixture.h"
#include "windows/board_link.h"

namespace motifs::testing {
namespace {

// The bytes the program holds on its heap now, in kilobytes: what it allocated and has not
// freed, without what a sanitizer keeps aside after a free to catch its later use.
long live_heap_kb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

int message_boxes() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += qobject_cast<QMessageBox*>(widget) != nullptr ? 1 : 0;
    }
    return count;
}

struct Settings {
    std::chrono::seconds time{10};
    long steps = 1'000'000;
    unsigned seed = std::random_device{}();
};

bool read_settings(int argc, char* argv[], Settings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--seconds") {
            settings.time = std::chrono::seconds(value);
        } else if (option == "--steps") {
            settings.steps = value;
        } else if (option == "--seed") {
            settings.seed = static_cast<unsigned>(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

class Fuzzer final {
public:
    Fuzzer(const Settings& settings, const QString& port)
        : m_settings(settings), m_random(settings.seed), m_board(port) {}

    int run() {
        if (!m_board.ok() || !m_window.ready) {
            std::fprintf(stderr, "live_link_fuzzer: no pseudo-terminal or window\n");
            return 1;
        }
        BoardLink* link =
            drive_board(m_window.window, m_board.path(), {.retry = std::chrono::milliseconds(20)});
        // Whatever runs inside the window's event handlers: a box run there would nest a loop.
        // It ends the run at once: a box that waits in its own loop would hold the run there.
        const int base_level = QThread::currentThread()->loopLevel();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [this, base_level] {
            if (QThread::currentThread()->loopLevel() > base_level || message_boxes() > 1) {
                std::fprintf(stderr,
                             "live_link_fuzzer: seed %u: %d message boxes, an event loop %d "
                             "deep: a box came up inside another's event loop, or two at once\n",
                             m_settings.seed, message_boxes(),
                             QThread::currentThread()->loopLevel() - base_level);
                std::_Exit(1);
            }
        });
        watch.start(1);

        const auto start = std::chrono::steady_clock::now();
        const long memory_at_start = live_heap_kb();
        long memory_most = memory_at_start;
        long step = 0;
        for (;
             step < m_settings.steps && std::chrono::steady_clock::now() - start < m_settings.time;
             ++step) {
            take_a_step();
            QTest::qWait(static_cast<int>(m_random() % 3));
            if (step % 64 == 0) {
                memory_most = std::max(memory_most, live_heap_kb());
            }
        }
        // However it was left, a board of our version is sent the grid once any box is
        // answered, and a new version said is named in the one box.
        answer_boxes();
        m_board.plug();
        if (!QTest::qWaitFor([&] { return link->port_open(); }, 3000) ||
            m_board.frames(1, 3000).size() != 1) {
            return failed(step, "the board plugged back is not sent the grid");
        }
        m_board.say_hello(9);
        if (!QTest::qWaitFor([] { return box_names(u"version 9 of"_s); }, 3000)) {
            return failed(step, "the box does not name the version said last");
        }
        answer_boxes();
        m_board.say_hello();
        const QString grid = m_window.grid().join(u'|');
        if (m_board.frames(1, 3000) != QStringList{grid} || !link->port_open()) {
            return failed(step, "a board of our version is no longer sent the grid");
        }
        // Far below what a line or a queue that grew with what the board sent would hold.
        constexpr long Growth_Max_Kb = 4 * 1024;
        if (memory_most - memory_at_start > Growth_Max_Kb) {
            return failed(step, "the heap grew by " +
                                    std::to_string((memory_most - memory_at_start) / 1024) + " MB");
        }
        std::printf("live_link_fuzzer: seed %u, %ld steps, %ld bytes sent, %d boxes answered, "
                    "heap %ld KB to %ld KB at most: no fault\n",
                    m_settings.seed, step, m_sent, m_answered, memory_at_start, memory_most);
        return 0;
    }

private:
    static bool box_names(const QString& text) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box != nullptr && box->isVisible() && box->text().contains(text);
    }

    int failed(long step, const std::string& what) const {
        std::fprintf(stderr, "live_link_fuzzer: seed %u, step %ld: %s\n", m_settings.seed, step,
                     what.c_str());
        return 1;
    }

    void answer_boxes() {
        while (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
            ++m_answered;
            QTest::qWait(1);
        }
    }

    void say(const QByteArray& bytes) {
        // The pseudo-terminal holds a few kilobytes: what it cannot take now is dropped, as a
        // line drops what a reader does not take in time.
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t written = ::write(m_board.fd(), bytes.constData() + at,
                                            static_cast<std::size_t>(bytes.size() - at));
            if (written <= 0) {
                QTest::qWait(1);
                if (m_random() % 4 == 0) {
                    return;
                }
                continue;
            }
            at += written;
            m_sent += written;
        }
    }

    QByteArray hello(int version) const { return QByteArray::fromStdString(live_hello(version)); }

    QByteArray garbage(std::size_t most) {
        QByteArray bytes(static_cast<qsizetype>(m_random() % most + 1), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(m_random());
        }
        return bytes;
    }

    void take_a_step() {
        switch (m_random() % 12) {
        case 0: // garbage
            say(garbage(4096));
            break;
        case 1: { // a flood of our hello
            QByteArray flood;
            for (int i = static_cast<int>(m_random() % 500); i >= 0; --i) {
                flood += hello(Live_Protocol_Version);
            }
            say(flood);
            break;
        }
        case 2:
        case 3: { // versions that change at every line
            QByteArray changing;
            for (int i = static_cast<int>(m_random() % 300); i >= 0; --i) {
                changing += hello(2 + i % 2);
            }
            say(changing);
            break;
        }
        case 4: { // a line far longer than a hello, ending as one may
            QByteArray line(static_cast<qsizetype>(m_random() % (256 * 1024)), 'm');
            line += m_random() % 2 ? hello(static_cast<int>(m_random() % 100)) : QByteArray("\n");
            say(line);
            break;
        }
        case 5: { // hellos cut and glued anywhere, with odd numbers
            static const char* const odd[] = {"motifs-live 99999999999999999999\n",
                                              "motifs-live -1\n",
                                              "motifs-live 0002\n",
                                              "motifs-live \n",
                                              "motifs-live 1\r\n",
                                              "motifs-livemotifs-live 3\n",
                                              "\nmotifs-live 4"};
            QByteArray glued;
            for (int i = static_cast<int>(m_random() % 50); i >= 0; --i) {
                glued += odd[m_random() % std::size(odd)];
                glued += garbage(4).left(static_cast<qsizetype>(m_random() % 3));
            }
            say(glued);
            break;
        }
        case 6: // one hello of a random version
            say(hello(static_cast<int>(m_random() % 5)));
            break;
        case 7: // the grid changes, so that the link has frames to send meanwhile
            m_window.click_led(static_cast<int>(m_random() % 6) + 1,
                               static_cast<int>(m_random() % 6));
            break;
        case 8: // the user answers the box, when there is one
            answer_boxes();
            break;
        case 9: // the board goes away and, mostly, comes back
            if (m_random() % 8 == 0) {
                m_board.unplug();
                QTest::qWait(5);
                m_board.plug();
            }
            break;
        case 10: // the board reads what the window sent, or not
            m_board.read_available();
            break;
        default: // a pause: the window catches up
            QTest::qWait(static_cast<int>(m_random() % 10));
            break;
        }
    }

    Settings m_settings;
    std::mt19937 m_random;
    FakeBoard m_board;
    MainformFixture m_window;
    int m_answered = 0;
    long m_sent = 0;
};

} // namespace
} // namespace motifs::testing

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    motifs::testing::Settings settings;
    if (!motifs::testing::read_settings(argc, argv, settings)) {
        std::fprintf(stderr, "usage: live_link_fuzzer [--seconds N] [--steps N] [--seed N]\n");
        return 2;
    }
    std::printf("live_link_fuzzer: seed %u\n", settings.seed);
    std::fflush(stdout);
    const QTemporaryDir directory;
    const motifs::testing::AwaitMessageBoxes awaiting;
    motifs::testing::Fuzzer fuzzer(settings,
                                   directory.filePath(QStringLiteral("board-%1").arg(::getpid())));
    return fuzzer.run();
}
