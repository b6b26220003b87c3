// The live sketch on a simulated board, spoken to through its pty as the window speaks to it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>

#include "scan_expectations.h"
#include "simulated_board.h"

namespace motifs::board {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::array<int, 6>;
using namespace std::chrono_literals;

constexpr std::uint8_t Start = 0xa5;

// The protocol's CRC-8, written out from its definition: polynomial 0x07, initial value 0,
// most significant bit first, no final xor.
std::uint8_t crc8(const Rows& rows) {
    unsigned crc = 0;
    for (int row : rows) {
        crc ^= static_cast<unsigned>(row);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
        }
    }
    return static_cast<std::uint8_t>(crc);
}

Bytes frame(const Rows& rows) {
    Bytes bytes = {Start};
    for (int row : rows) {
        bytes.push_back(static_cast<std::uint8_t>(row));
    }
    bytes.push_back(crc8(rows));
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The frames a receiver that keeps to the protocol accepts from `bytes`, in order.
std::vector<Rows> accepted(const Bytes& bytes) {
    std::vector<Rows> frames;
    int place = -1;
    Rows rows{};
    for (std::uint8_t byte : bytes) {
        if (place >= 0 && place < 6 && byte <= 0x3f) {
            rows[static_cast<std::size_t>(place++)] = byte;
        } else if (place == 6 && byte == crc8(rows)) {
            frames.push_back(rows);
            place = -1;
        } else {
            place = byte == Start ? 0 : -1;
        }
    }
    return frames;
}

std::string show(const Rows& rows) {
    std::string text;
    for (int row : rows) {
        text += std::to_string(row) + ' ';
    }
    return text;
}

// The live sketch built for a board, and the chip simavr runs it on.
struct LiveBoard {
    const char* name;
    const char* elf;
    const char* mcu;
};

std::ostream& operator<<(std::ostream& out, const LiveBoard& board) {
    return out << board.name;
}

class LiveSketch : public ::testing::TestWithParam<LiveBoard> {
protected:
    void SetUp() override {
        m_board = std::make_unique<SimulatedBoard>(
            GetParam().elf, std::vector<std::string>{"--pty", "--mcu", GetParam().mcu});
        m_port = open_raw(m_board->pty());
        ASSERT_GE(m_port, 0) << m_board->pty();
    }
    void TearDown() override {
        if (m_port >= 0) {
            close(m_port);
        }
    }

    // Reads from the port until a line ends or `timeout` passes.
    std::string read_line(std::chrono::milliseconds timeout) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (line.empty() || line.back() != '\n') {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{m_port, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char c = 0;
            if (read(m_port, &c, 1) == 1) {
                line += c;
            }
        }
        return line;
    }

    void send(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t wrote = write(m_port, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            ASSERT_GT(wrote, 0) << "writing to the pty: " << std::strerror(errno);
            done += static_cast<std::size_t>(wrote);
        }
    }

    // What every board does after a reset, before the host says anything.
    void expect_hello_then_dark() {
        ASSERT_EQ(read_line(10s), "motifs-live 1\n");
        expect_shown(Rows{});
    }

    // The next frame the board shows must be `rows`: any other shown before it is a fault.
    void expect_shown(const Rows& rows) {
        std::optional<ShownFrame> shown = m_board->next_frame(20s);
        ASSERT_TRUE(shown) << "never shown: " << show(rows);
        EXPECT_EQ(shown->rows, rows)
            << "shown " << show(shown->rows) << "instead of " << show(rows);
    }

    std::unique_ptr<SimulatedBoard> m_board;
    int m_port = -1;
};

TEST(LiveProtocol, TheReadmesExampleFramesHoldTheirCrc) {
    EXPECT_EQ(frame({63, 63, 63, 63, 63, 63}),
              (Bytes{0xa5, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x09}));
    EXPECT_EQ(frame({1, 2, 3, 4, 5, 6}), (Bytes{0xa5, 1, 2, 3, 4, 5, 6, 0x2f}));
}

TEST_P(LiveSketch, SaysHelloWithItsVersionThenShowsDarkUntilAFrame) {
    expect_hello_then_dark();
    Rows lit = {63, 63, 63, 63, 63, 63};
    send(frame(lit));
    expect_shown(lit);
    ASSERT_TRUE(m_board->stop(10s));
    EXPECT_EQ(m_board->serial(), "motifs-live 1\n") << "the board says nothing but its hello";
    // The receive interrupt may delay a row's switch, never the timer that times the rows.
    expect_exact_scan(m_board->summary());
    EXPECT_EQ(m_board->summary().ghost_ns, 0u);
}

// Each case sends its bytes and then a good frame of its own, which must be the next frame
// shown: whatever the bytes before held, they showed nothing.
struct NoiseCase {
    const char* name;
    Bytes bytes;
};

TEST_P(LiveSketch, ShowsEachGoodFrameAndNothingOfBrokenOnes) {
    ASSERT_NO_FATAL_FAILURE(expect_hello_then_dark());

    const Rows a = {32, 16, 8, 4, 2, 1};
    const Rows b = {1, 2, 4, 8, 16, 32};
    Bytes wrong_crc = frame(b);
    wrong_crc.back() ^= 0x01;
    const Bytes b_frame = frame(b);
    Bytes high_row = b_frame;
    high_row[3] = 0x40;
    std::mt19937 random(18);
    Bytes noise(10000);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random() & 0xff);
    }
    ASSERT_TRUE(accepted(noise).empty()) << "this seed happens to hold a good frame";
    const std::vector<NoiseCase> cases = {
        {"a frame with a wrong CRC", wrong_crc},
        {"a frame cut short, then the start of the next",
         Bytes(b_frame.begin(), b_frame.begin() + 4)},
        {"a frame cut short by a byte above 0x3F", high_row},
        // Each with the CRC of its own bytes, so that only the rows' limit refuses it.
        {"a first row of 0x40 with its CRC", frame({0x40, 1, 2, 3, 4, 5})},
        {"a last row of 0x7F with its CRC", frame({1, 2, 3, 4, 5, 0x7f})},
        {"every row 0x7F with its CRC", frame({0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f})},
        {"a start byte alone", {Start}},
        {"stray bytes", {0x00, 0x3f, 0x40, 0x7f, 0xa4, 0xa6, 0xff, 0x3f, 0x3f}},
        {"six rows and a CRC without their start", Bytes(b_frame.begin() + 1, b_frame.end())},
        {"10,000 random bytes", noise},
    };
    int mark = 0;
    for (const NoiseCase& noise_case : cases) {
        SCOPED_TRACE(noise_case.name);
        // A frame of its own after each case, shown and unlike the one before.
        ++mark;
        Rows good = {mark & 63, (mark * 7) & 63, 0, 63, mark & 1 ? 42 : 21, 1};
        send(noise_case.bytes + frame(good));
        expect_shown(good);
    }
    send(frame(a));
    expect_shown(a);
}

TEST_P(LiveSketch, AWrongCrcThatIsAStartByteBeginsTheNextFrame) {
    // A lost byte leaves the next frame's start where the CRC belongs: that frame still shows.
    ASSERT_NO_FATAL_FAILURE(expect_hello_then_dark());
    const Rows lost = {5, 5, 5, 5, 5, 5};
    const Rows next = {10, 20, 30, 40, 50, 60};
    Bytes cut = frame(lost);
    cut.pop_back();
    ASSERT_NE(crc8(lost), Start);
    send(cut + frame(next));
    expect_shown(next);
}

TEST_P(LiveSketch, AGoodFrameWhoseCrcIsTheStartByteShows) {
    // Where the CRC belongs, 0xA5 is first of all a CRC: only a wrong one starts a frame.
    ASSERT_NO_FATAL_FAILURE(expect_hello_then_dark());
    const Rows rows = {48, 0, 0, 0, 0, 0};
    const Rows next = {0, 0, 0, 0, 0, 48};
    ASSERT_EQ(crc8(rows), Start);
    // One at a time: a frame that comes within a scan of the one before replaces it unshown.
    send(frame(rows));
    expect_shown(rows);
    send(frame(next));
    expect_shown(next);
}

TEST_P(LiveSketch, AFrameSentInPiecesShowsWhenItIsWhole) {
    ASSERT_NO_FATAL_FAILURE(expect_hello_then_dark());
    const Rows rows = {63, 0, 63, 0, 63, 0};
    Bytes bytes = frame(rows);
    for (std::uint8_t byte : bytes) {
        send({byte});
        std::this_thread::sleep_for(5ms);
    }
    expect_shown(rows);
}

INSTANTIATE_TEST_SUITE_P(Boards, LiveSketch,
                         ::testing::Values(LiveBoard{"uno", MOTIFS_LIVE_ELF, "atmega328p"},
                                           LiveBoard{"nano_168", MOTIFS_LIVE_168_ELF, "atmega168"}),
                         [](const ::testing::TestParamInfo<LiveBoard>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace motifs::board
