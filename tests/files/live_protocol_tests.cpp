#include "files/live_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace motifs {
namespace {

// The grid drawn a row a string, '#' lit, top row first.
LitCells drawn(const std::array<std::string_view, Grid_Rows>& rows) {
    LitCells lit{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            lit[row][column] = rows[row][column] == '#';
        }
    }
    return lit;
}

// The expected bytes were worked out apart from this code, CRCs included.
TEST(LiveFrame, EncodesTheRowsAndTheirCrc) {
    const struct {
        const char* name;
        std::array<std::string_view, Grid_Rows> rows;
        LiveFrame frame;
    } cases[] = {
        {"all dark",
         {"......", "......", "......", "......", "......", "......"},
         {0xA5, 0, 0, 0, 0, 0, 0, 0x00}},
        {"all lit",
         {"######", "######", "######", "######", "######", "######"},
         {0xA5, 63, 63, 63, 63, 63, 63, 0x09}},
        {"one LED in each corner",
         {"#....#", "......", "......", "......", "......", "#....#"},
         {0xA5, 0x21, 0, 0, 0, 0, 0x21, 0xF5}},
        {"row 3, column 2",
         {"......", "......", "..#...", "......", "......", "......"},
         {0xA5, 0, 0, 0x08, 0, 0, 0, 0xB0}},
        {"a diagonal from the top right",
         {".....#", "....#.", "...#..", "..#...", ".#....", "#....."},
         {0xA5, 1, 2, 4, 8, 16, 32, 0x53}},
        {"a chequer",
         {"#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#"},
         {0xA5, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x8E}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(live_frame(drawn(c.rows)), c.frame);
    }
}

// Version 2's frames, worked out apart from this code: the CRC-16/XMODEM of the rows in three
// bytes of 6, 5 and 5 bits, so that no byte after the start is above 63.
TEST(LiveFrame, VersionTwoEncodesTheRowsAndTheirCrcInBytesNoneAStart) {
    const struct {
        const char* name;
        std::array<std::string_view, 6> rows;
        LiveFrame2 frame;
    } cases[] = {
        {"all dark",
         {"......", "......", "......", "......", "......", "......"},
         {0xA5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"all lit",
         {"######", "######", "######", "######", "######", "######"},
         {0xA5, 63, 63, 63, 63, 63, 63, 0x10, 0x00, 0x1C}},
        {"a diagonal from the top right",
         {".....#", "....#.", "...#..", "..#...", ".#....", "#....."},
         {0xA5, 1, 2, 4, 8, 16, 32, 0x11, 0x0B, 0x02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(live_frame_2(drawn(c.rows)), c.frame);
        const std::vector<std::uint8_t> bytes = live_frame_bytes(2, drawn(c.rows));
        EXPECT_EQ(std::vector<std::uint8_t>(c.frame.begin(), c.frame.end()), bytes);
        const LiveFrame one = live_frame(drawn(c.rows));
        EXPECT_EQ(live_frame_bytes(1, drawn(c.rows)),
                  std::vector<std::uint8_t>(one.begin(), one.end()));
    }
    // Every image's frame: its start the only byte above 63.
    for (unsigned bits = 0; bits < (1u << 12); ++bits) {
        LitCells lit{};
        for (std::size_t cell = 0; cell < 36; ++cell) {
            lit[cell / 6][cell % 6] = ((bits * 2654435761u) >> (cell % 32)) & 1u;
        }
        const LiveFrame2 frame = live_frame_2(lit);
        ASSERT_EQ(frame[0], Live_Frame_Start);
        for (std::size_t i = 1; i < frame.size(); ++i) {
            ASSERT_LE(frame[i], Live_Value_Max) << "byte " << i;
        }
    }
}

TEST(LiveFrame, Crc16IsTheUsualXmodem) {
    const std::string_view check = "123456789";
    EXPECT_EQ(live_crc16({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0x31C3);
}

TEST(LiveFrame, CrcIsTheUsualCrc8) {
    const std::string_view check = "123456789";
    EXPECT_EQ(live_crc8({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xF4);
    EXPECT_EQ(live_crc8({}), 0x00);
}

TEST(LiveHello, IsTheVersionLine) {
    EXPECT_EQ(live_hello(1), "motifs-live 1\n");
    EXPECT_EQ(live_hello(Live_Protocol_Version), "motifs-live 2\n");
}

TEST(LiveHello, ReaderFindsEveryHelloAndNothingElse) {
    const struct {
        const char* name;
        std::vector<std::string> reads;
        std::vector<int> versions;
    } cases[] = {
        {"one hello", {"motifs-live 1\n"}, {1}},
        {"another version", {"motifs-live 2\n"}, {2}},
        {"split byte by byte", {"mot", "ifs-li", "ve ", "1", "\n"}, {1}},
        {"two in one read", {"motifs-live 1\nmotifs-live 1\n"}, {1, 1}},
        {"not ended yet", {"motifs-live 1"}, {}},
        {"stray bytes of a reset before it", {std::string("\0\xff", 2) + "motifs-live 1\n"}, {1}},
        {"after a long line of noise", {std::string(500, 'x') + "\nmotifs-live 3\n"}, {3}},
        {"a long line ending in one", {std::string(500, '\xa5') + "motifs-live 1\n"}, {1}},
        {"no digits", {"motifs-live \n"}, {}},
        {"more after the digits", {"motifs-live 1x\n"}, {}},
        {"a sign", {"motifs-live -1\n", "motifs-live +1\n"}, {}},
        {"a carriage return", {"motifs-live 1\r\n"}, {}},
        {"too many digits for a version", {"motifs-live 12345678901\n"}, {}},
        {"the largest it takes", {"motifs-live 999999999\n"}, {999999999}},
        {"another program", {"hello 1\n", "motifs-lived 1\n"}, {}},
        {"a blank line between", {"\nmotifs-live 1\n\n"}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveHelloReader reader;
        std::vector<int> versions;
        for (const std::string& read : c.reads) {
            for (const int version : reader.feed(read)) {
                versions.push_back(version);
            }
        }
        EXPECT_EQ(versions, c.versions);
    }
}

} // namespace
} // namespace motifs
