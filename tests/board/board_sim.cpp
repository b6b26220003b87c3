// board-sim: runs a sketch's ELF on a simulated ATmega328P at 16 MHz and reports what its 6x6
// matrix shows, rebuilt from the pins (rows on PD2..PD7, columns on PB0..PB5).
//
//   board-sim [--pty] [--ms N] [--realtime] [--rows-on high|low] [--columns-on high|low] ELF
//
// Every line of the report, on standard output, starts with its kind; times are nanoseconds of
// simulated time since reset:
//   pty PATH                    --pty: UART0 is joined to this pseudo-terminal (raw, 115200)
//   serial T BYTE               a byte the board sent on UART0 (decimal)
//   received T COUNT            --pty: COUNT bytes the host wrote, read from the pty at T and
//                               queued for UART0, which takes them at its own baud rate
//   frame T R1 R2 R3 R4 R5 R6   what a whole scan showed, when it differs from the scan before;
//                               row values as the object file has them (column 0 in bit 5); T is
//                               when the scan began
//   refresh ROW HZ              at the end: the lowest rate any row (1..6) was refreshed at
//   ghost NS                    at the end: the longest time an LED was lit that its row's slot
//                               does not show (another row's columns, or two rows at once)
//   end T                       at the end: how long the board ran
// The run ends after --ms milliseconds of simulated time, or on SIGINT or SIGTERM, or when the
// firmware stops or crashes (then the exit status is 1).
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <pty.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <avr_ioport.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_time.h>
}

#if defined(__SANITIZE_ADDRESS__)
// simavr keeps its IRQ tables and their names to the end of the process, even past
// avr_terminate; the leak check is for our own allocations.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsimavr.so\n";
}
#endif

namespace {

constexpr int Rows = 6;
constexpr std::uint8_t Row_Pins = 0xfc;    // PD2..PD7
constexpr std::uint8_t Column_Pins = 0x3f; // PB0..PB5
constexpr std::uint32_t Frequency = 16'000'000;

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void request_stop(int) {
    stop_requested = 1;
}

// What the ELF reader allocated, given back at the end so that a leak check sees only our own.
struct FirmwareRelease {
    elf_firmware_t* firmware;
    ~FirmwareRelease() {
        for (std::uint32_t index = 0; index < firmware->symbolcount; ++index) {
            std::free(firmware->symbol[index]);
        }
        std::free(firmware->symbol);
        std::free(firmware->flash);
        std::free(firmware->eeprom);
        std::free(firmware->fuse);
        std::free(firmware->lockbits);
    }
};

// The simulator's own memory, and the board itself, which avr_make_mcu_by_name allocated.
struct SimulatorEnd {
    avr_t* avr;
    ~SimulatorEnd() {
        avr_terminate(avr);
        std::free(avr);
    }
};

struct Options {
    bool pty = false;
    bool realtime = false;
    std::optional<std::uint64_t> ms;
    bool rows_on_high = true;
    bool columns_on_high = false;
    const char* elf = nullptr;
};

// Rebuilds what the matrix shows from the levels and directions of ports B and D. A row's
// activation is the time it alone is on; what it shows is what its columns held longest in it.
class Matrix final {
public:
    Matrix(std::FILE* report, const Options& options)
        : m_report(report), m_rows_on_high(options.rows_on_high),
          m_columns_on_high(options.columns_on_high) {}

    void set_port_b(std::uint64_t ns, std::uint8_t value) { change(ns, m_port_b, value); }
    void set_ddr_b(std::uint64_t ns, std::uint8_t value) { change(ns, m_ddr_b, value); }
    void set_port_d(std::uint64_t ns, std::uint8_t value) { change(ns, m_port_d, value); }
    void set_ddr_d(std::uint64_t ns, std::uint8_t value) { change(ns, m_ddr_d, value); }

    void finish(std::uint64_t ns) {
        close_segment(ns);
        for (int row = 0; row < Rows; ++row) {
            double hz = m_longest_gap[row] ? 1e9 / static_cast<double>(m_longest_gap[row]) : 0.0;
            std::fprintf(m_report, "refresh %d %.1f\n", row + 1, hz);
        }
        std::fprintf(m_report, "ghost %llu\n", static_cast<unsigned long long>(m_ghost_max));
    }

private:
    struct Segment {
        std::uint8_t columns;
        std::uint64_t ns;
    };

    void change(std::uint64_t ns, std::uint8_t& field, std::uint8_t value) {
        if (field == value) {
            return;
        }
        close_segment(ns);
        field = value;
    }

    // The rows that are on (bit r for row r + 1) and the columns that are lit (bit c for
    // column c), as the pins stand.
    std::uint8_t rows_on() const {
        std::uint8_t levels = m_rows_on_high ? m_port_d : static_cast<std::uint8_t>(~m_port_d);
        return static_cast<std::uint8_t>((levels & m_ddr_d & Row_Pins) >> 2);
    }
    std::uint8_t columns_lit() const {
        std::uint8_t levels = m_columns_on_high ? m_port_b : static_cast<std::uint8_t>(~m_port_b);
        return static_cast<std::uint8_t>(levels & m_ddr_b & Column_Pins);
    }

    // Ends the stretch of time the pins stood still in, before they change at `ns`.
    void close_segment(std::uint64_t ns) {
        std::uint64_t length = ns - m_segment_start;
        std::uint8_t rows = rows_on();
        std::uint8_t columns = columns_lit();
        if (length > 0) {
            if (rows != 0 && (rows & (rows - 1)) == 0) {
                int row = std::countr_zero(rows);
                if (row != m_active_row) {
                    end_activation();
                    start_activation(row, m_segment_start);
                }
                m_segments.push_back({columns, length});
            } else {
                end_activation();
                if (rows != 0 && columns != 0) {
                    // Two rows at once with columns lit: some LED shows what is not its own.
                    m_ghost_max = std::max(m_ghost_max, length);
                }
            }
        }
        m_segment_start = ns;
    }

    void start_activation(int row, std::uint64_t ns) {
        if (m_started[row]) {
            m_longest_gap[row] = std::max(m_longest_gap[row], ns - m_last_start[row]);
        }
        m_started[row] = true;
        m_last_start[row] = ns;
        if (m_visited == 0) {
            m_scan_start = ns;
        }
        m_active_row = row;
        m_segments.clear();
    }

    void end_activation() {
        if (m_active_row < 0) {
            return;
        }
        auto longest =
            std::max_element(m_segments.begin(), m_segments.end(),
                             [](const Segment& a, const Segment& b) { return a.ns < b.ns; });
        std::uint8_t shown = longest->columns;
        std::uint64_t ghost = 0;
        for (const Segment& segment : m_segments) {
            if (segment.columns & ~shown) {
                ghost += segment.ns;
            }
        }
        m_ghost_max = std::max(m_ghost_max, ghost);
        m_scan[m_active_row] = row_value(shown);
        m_visited |= static_cast<std::uint8_t>(1u << m_active_row);
        m_active_row = -1;
        if (m_visited == (1u << Rows) - 1) {
            m_visited = 0;
            if (!m_reported || m_scan != m_shown) {
                m_shown = m_scan;
                m_reported = true;
                std::fprintf(m_report, "frame %llu %d %d %d %d %d %d\n",
                             static_cast<unsigned long long>(m_scan_start), m_shown[0], m_shown[1],
                             m_shown[2], m_shown[3], m_shown[4], m_shown[5]);
            }
        }
    }

    // Column c on PBc becomes bit 5 - c, as the object file counts columns.
    static int row_value(std::uint8_t columns) {
        int value = 0;
        for (int column = 0; column < Rows; ++column) {
            if (columns & (1u << column)) {
                value |= 1 << (Rows - 1 - column);
            }
        }
        return value;
    }

    std::FILE* m_report;
    bool m_rows_on_high;
    bool m_columns_on_high;
    std::uint8_t m_port_b = 0, m_ddr_b = 0, m_port_d = 0, m_ddr_d = 0;
    std::uint64_t m_segment_start = 0;
    int m_active_row = -1;
    std::vector<Segment> m_segments;
    std::array<bool, Rows> m_started{};
    std::array<std::uint64_t, Rows> m_last_start{};
    std::array<std::uint64_t, Rows> m_longest_gap{};
    std::uint8_t m_visited = 0;
    std::uint64_t m_scan_start = 0;
    std::array<int, Rows> m_scan{};
    std::array<int, Rows> m_shown{};
    bool m_reported = false;
    std::uint64_t m_ghost_max = 0;
};

class PtyBridge;

struct Board {
    avr_t* avr;
    Matrix* matrix;
    std::FILE* report;
    PtyBridge* pty;
};

void pass_to_pty(PtyBridge& pty, std::uint8_t byte);

std::uint64_t now_ns(avr_t* avr) {
    return avr_cycles_to_nsec(avr, avr->cycle);
}

template <void (Matrix::*Set)(std::uint64_t, std::uint8_t)>
void on_register(avr_irq_t*, std::uint32_t value, void* param) {
    auto* board = static_cast<Board*>(param);
    (board->matrix->*Set)(now_ns(board->avr), static_cast<std::uint8_t>(value));
}

void on_serial(avr_irq_t*, std::uint32_t value, void* param) {
    auto* board = static_cast<Board*>(param);
    std::fprintf(board->report, "serial %llu %u\n",
                 static_cast<unsigned long long>(now_ns(board->avr)), value & 0xffu);
    if (board->pty != nullptr) {
        pass_to_pty(*board->pty, static_cast<std::uint8_t>(value));
    }
}

template <void (Matrix::*Set)(std::uint64_t, std::uint8_t)>
void watch(Board& board, char port, int irq) {
    avr_irq_register_notify(avr_io_getirq(board.avr, AVR_IOCTL_IOPORT_GETIRQ(port), irq),
                            on_register<Set>, &board);
}

bool parse_level(const char* text, bool& high) {
    if (std::strcmp(text, "high") == 0 || std::strcmp(text, "low") == 0) {
        high = text[0] == 'h';
        return true;
    }
    return false;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--pty") {
            options.pty = true;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--ms" && has_value) {
            char* end = nullptr;
            errno = 0;
            unsigned long long ms = std::strtoull(argv[++i], &end, 10);
            if (errno != 0 || *end != '\0' || ms == 0) {
                return std::nullopt;
            }
            options.ms = ms;
        } else if (arg == "--rows-on" && has_value) {
            if (!parse_level(argv[++i], options.rows_on_high)) {
                return std::nullopt;
            }
        } else if (arg == "--columns-on" && has_value) {
            if (!parse_level(argv[++i], options.columns_on_high)) {
                return std::nullopt;
            }
        } else if (!arg.starts_with("-") && options.elf == nullptr) {
            options.elf = argv[i];
        } else {
            return std::nullopt;
        }
    }
    if (options.elf == nullptr) {
        return std::nullopt;
    }
    return options;
}

// UART0 joined to a pseudo-terminal, polled from the simulation itself every 50 us of simulated
// time: what the host writes waits here until the UART has room (its XON), so a burst of any
// length arrives whole and in order, and what the board sends is written on. (simavr's own
// uart_pty part stalls for good once more than its 512-byte FIFO is pending.)
class PtyBridge final {
public:
    bool open(avr_t* avr, std::FILE* report) {
        m_avr = avr;
        m_report = report;
        int slave = -1;
        std::array<char, 128> name{};
        if (openpty(&m_master, &slave, name.data(), nullptr, nullptr) != 0) {
            return false;
        }
        // The slave stays open here, so the host may close and reopen it as it likes.
        termios settings{};
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        cfsetspeed(&settings, B115200);
        tcsetattr(slave, TCSANOW, &settings);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        fcntl(m_master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        m_name = name.data();
        m_input = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON),
                                on_xon, this);
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF),
                                on_xoff, this);
        avr_cycle_timer_register(avr, Poll_Cycles, on_poll, this);
        return true;
    }

    const std::string& name() const { return m_name; }

    void board_sent(std::uint8_t byte) { m_to_host.push_back(byte); }

private:
    static constexpr avr_cycle_count_t Poll_Cycles = Frequency / 20000;
    static constexpr std::size_t Held_Most = 4096; // beyond this the host's writes wait

    static void on_xon(avr_irq_t*, std::uint32_t, void* param) {
        static_cast<PtyBridge*>(param)->m_room = true;
    }
    static void on_xoff(avr_irq_t*, std::uint32_t, void* param) {
        static_cast<PtyBridge*>(param)->m_room = false;
    }
    static avr_cycle_count_t on_poll(avr_t*, avr_cycle_count_t when, void* param) {
        static_cast<PtyBridge*>(param)->poll();
        return when + Poll_Cycles;
    }

    void poll() {
        std::array<std::uint8_t, 512> chunk{};
        while (m_to_board.size() < Held_Most) {
            ssize_t got = read(m_master, chunk.data(), chunk.size());
            if (got <= 0) {
                break; // nothing yet (EAGAIN), or no host has the pty open (EIO)
            }
            m_to_board.insert(m_to_board.end(), chunk.begin(), chunk.begin() + got);
            std::fprintf(m_report, "received %llu %zd\n",
                         static_cast<unsigned long long>(now_ns(m_avr)), got);
        }
        while (m_room && !m_to_board.empty()) {
            std::uint8_t byte = m_to_board.front();
            m_to_board.pop_front();
            avr_raise_irq(m_input, byte);
        }
        while (!m_to_host.empty()) {
            std::size_t count = std::min(m_to_host.size(), chunk.size());
            std::copy_n(m_to_host.begin(), count, chunk.begin());
            ssize_t wrote = write(m_master, chunk.data(), count);
            if (wrote <= 0) {
                break;
            }
            m_to_host.erase(m_to_host.begin(), m_to_host.begin() + wrote);
        }
    }

    avr_t* m_avr = nullptr;
    std::FILE* m_report = nullptr;
    int m_master = -1;
    std::string m_name;
    avr_irq_t* m_input = nullptr;
    bool m_room = true;
    std::deque<std::uint8_t> m_to_board;
    std::deque<std::uint8_t> m_to_host;
};

void pass_to_pty(PtyBridge& pty, std::uint8_t byte) {
    pty.board_sent(byte);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(
            "Usage: board-sim [--pty] [--ms N] [--realtime] [--rows-on high|low]\n"
            "                 [--columns-on high|low] FIRMWARE.elf\n"
            "Runs FIRMWARE on a simulated ATmega328P at 16 MHz; reports what its 6x6 matrix\n"
            "shows (rows on D2..D7, columns on D8..D13; rows on high, columns on low unless\n"
            "given), times in simulated ns since reset:\n"
            "  pty PATH                   --pty: UART0 is joined to PATH (raw, 115200)\n"
            "  serial T BYTE              a byte the board sent on UART0\n"
            "  frame T R1 R2 R3 R4 R5 R6  what a whole scan showed, when it changed (T its start)\n"
            "  refresh ROW HZ             at the end: each row's lowest refresh rate\n"
            "  ghost NS                   at the end: the longest an LED showed out of its row\n"
            "  end T                      at the end: how long the board ran\n"
            "--ms N stops after N ms of simulated time, else SIGINT or SIGTERM does;\n"
            "--realtime keeps the simulation from running ahead of the clock.\n",
            stderr);
        return 2;
    }

    // The report keeps standard output; whatever the simulator prints goes to standard error.
    int report_fd = dup(STDOUT_FILENO);
    std::FILE* report = report_fd >= 0 ? fdopen(report_fd, "w") : nullptr;
    if (report == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("board-sim: standard output");
        return 2;
    }
    std::setvbuf(report, nullptr, _IOLBF, 0);

    elf_firmware_t firmware{};
    if (elf_read_firmware(options->elf, &firmware) != 0) {
        std::fprintf(stderr, "board-sim: cannot read %s\n", options->elf);
        return 2;
    }
    const FirmwareRelease firmware_release{&firmware};
    avr_t* avr = avr_make_mcu_by_name("atmega328p");
    if (avr == nullptr) {
        std::fprintf(stderr, "board-sim: simavr has no ATmega328P\n");
        return 2;
    }
    avr_init(avr);
    // Declared before everything that holds the simulator, so it is ended after them.
    const SimulatorEnd simulator_end{avr};
    avr_load_firmware(avr, &firmware);
    avr->frequency = Frequency;

    Matrix matrix(report, *options);
    PtyBridge pty;
    Board board{avr, &matrix, report, options->pty ? &pty : nullptr};
    watch<&Matrix::set_port_b>(board, 'B', IOPORT_IRQ_REG_PORT);
    watch<&Matrix::set_ddr_b>(board, 'B', IOPORT_IRQ_DIRECTION_ALL);
    watch<&Matrix::set_port_d>(board, 'D', IOPORT_IRQ_REG_PORT);
    watch<&Matrix::set_ddr_d>(board, 'D', IOPORT_IRQ_DIRECTION_ALL);

    // By default the UART prints the board's lines on standard output, and sleeps in real time
    // whenever the firmware polls its status; neither here.
    std::uint32_t flags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~static_cast<std::uint32_t>(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT),
                            on_serial, &board);

    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (options->pty) {
        if (!pty.open(avr, report)) {
            std::fprintf(stderr, "board-sim: cannot open a pty: %s\n", std::strerror(errno));
            return 2;
        }
        std::fprintf(report, "pty %s\n", pty.name().c_str());
    }

    const std::uint64_t limit_ns = options->ms ? *options->ms * 1'000'000 : UINT64_MAX;
    const auto wall_start = std::chrono::steady_clock::now();
    int status = 0;
    for (std::uint32_t step = 0; !stop_requested; ++step) {
        int state = avr_run(avr);
        if (state == cpu_Done || state == cpu_Crashed) {
            std::fprintf(stderr, "board-sim: the firmware %s\n",
                         state == cpu_Done ? "stopped" : "crashed");
            status = 1;
            break;
        }
        if ((step & 0xfff) == 0) {
            std::uint64_t simulated = now_ns(avr);
            if (simulated >= limit_ns) {
                break;
            }
            if (options->realtime) {
                auto wall = std::chrono::steady_clock::now() - wall_start;
                auto ahead = std::chrono::nanoseconds(simulated) - wall;
                if (ahead > std::chrono::milliseconds(1)) {
                    std::this_thread::sleep_for(ahead);
                }
            }
        }
    }
    std::uint64_t end = now_ns(avr);
    matrix.finish(end);
    std::fprintf(report, "end %llu\n", static_cast<unsigned long long>(end));
    std::fclose(report);
    return status;
}
