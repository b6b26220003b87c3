// The matrix model alone, driven by pin sequences written here: what it takes for a scan, for a
// ghost, for a refresh period and a row's slot, so that the sketches' tests stand on a judge
// whose rules are themselves tested.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "matrix_model.h"

namespace motifs::board {
namespace {

using Rows = std::array<int, 6>;

// Writes of the Uno wiring's two ports, timed in cycles: port D holds the rows on PD2..PD7,
// port B the columns on PB0..PB5; rows on high, columns on low, as the README wires them.
class Pins {
public:
    explicit Pins(MatrixWiring wiring = uno_wiring())
        : m_model(wiring, [this](const ScanShown& scan) { m_scans.push_back(scan); }) {
        m_model.direction_written(0, 'B', 0x3f);
        m_model.direction_written(0, 'D', 0xfc);
        columns(0, 0);
        rows(0, 0);
    }

    // Row r (0 for row 1) alone on, at `cycle`; -1: none.
    void row(std::uint64_t cycle, int r) {
        rows(cycle, static_cast<std::uint8_t>(r < 0 ? 0u : 1u << r));
    }
    // Rows from a mask (bit r for row r + 1), written as port D's levels.
    void rows(std::uint64_t cycle, std::uint8_t mask) {
        m_model.port_written(cycle, 'D', static_cast<std::uint8_t>(mask << 2));
    }
    // Columns lit from a row value (column 0 in bit 5), written as port B's levels (low lit).
    void columns(std::uint64_t cycle, int value) {
        std::uint8_t pins = 0;
        for (int column = 0; column < 6; ++column) {
            if (value & (1 << (5 - column))) {
                pins |= static_cast<std::uint8_t>(1u << column);
            }
        }
        m_model.port_written(cycle, 'B', static_cast<std::uint8_t>(~pins & 0x3f));
    }

    // One scan as the sketch makes it from `start`: per row, columns blanked, the row switched,
    // then its columns set `set_after` cycles later; each row `slot` cycles.
    void scan(std::uint64_t start, const Rows& shown, std::uint64_t slot = 100,
              std::uint64_t set_after = 2, bool blank = true) {
        for (int r = 0; r < 6; ++r) {
            const std::uint64_t at = start + static_cast<std::uint64_t>(r) * slot;
            if (blank) {
                columns(at, 0);
            }
            row(at + 1, r);
            columns(at + 1 + set_after, shown[static_cast<std::size_t>(r)]);
        }
    }

    MatrixModel& model() { return m_model; }
    const std::vector<ScanShown>& scans() const { return m_scans; }

private:
    MatrixModel m_model;
    std::vector<ScanShown> m_scans;
};

const Rows Picture = {32, 16, 8, 4, 2, 1};
const Rows Other = {63, 0, 63, 0, 63, 0};

TEST(MatrixModel, AScanThatBlanksBeforeEachSwitchShowsItsRowsWithoutAGhost) {
    Pins pins;
    pins.scan(1000, Picture);
    pins.scan(1600, Picture);
    pins.scan(2200, Other);
    pins.scan(2800, Other);
    pins.model().finish(3400);
    ASSERT_EQ(pins.scans().size(), 2u) << "a scan like the one before is not reported again";
    EXPECT_EQ(pins.scans()[0].rows, Picture);
    EXPECT_EQ(pins.scans()[0].cycle, 1001u) << "a scan starts when its first row is lit";
    EXPECT_EQ(pins.scans()[1].rows, Other);
    EXPECT_EQ(pins.scans()[1].cycle, 2201u);
    EXPECT_EQ(pins.model().ghost_cycles(), 0u);
    EXPECT_FALSE(pins.model().out_of_order());
}

TEST(MatrixModel, ASwitchWithoutTheBlankShowsTheLastRowsColumnsAsAGhost) {
    // The next row comes on while the last row's columns still stand, for 2 cycles.
    Pins pins;
    pins.scan(1000, Picture, 100, 2, false);
    pins.scan(1600, Picture, 100, 2, false);
    pins.model().finish(2200);
    ASSERT_FALSE(pins.scans().empty());
    EXPECT_EQ(pins.scans()[0].rows, Picture) << "what a row held longest is what it shows";
    EXPECT_EQ(pins.model().ghost_cycles(), 2u);
}

TEST(MatrixModel, TwoRowsOnAtOnceWithColumnsLitAreAGhostAndDarkOnesAreNot) {
    Pins pins;
    pins.scan(1000, Picture);
    pins.columns(1599, 0);
    pins.rows(1600, 0x03); // rows 1 and 2 together, their columns dark
    pins.rows(1620, 0);
    pins.model().finish(1700);
    EXPECT_EQ(pins.model().ghost_cycles(), 0u);

    Pins lit;
    lit.scan(1000, Picture);
    lit.columns(1599, 0);
    lit.rows(1600, 0x03);
    lit.columns(1605, 63); // both rows' LEDs lit for 7 cycles
    lit.rows(1612, 0);
    lit.model().finish(1700);
    EXPECT_EQ(lit.model().ghost_cycles(), 7u);
}

TEST(MatrixModel, TwoRowsOnAtOnceWithAnyOneColumnLitAreAGhost) {
    // One LED lit on a row that is not its own is already a ghost: a single column at either
    // edge, two columns, all six; rows side by side and rows far apart.
    struct Case {
        std::uint8_t rows;
        int columns;
    };
    for (const Case& c : {Case{0x03, 0x20}, Case{0x03, 0x01}, Case{0x21, 0x21}, Case{0x30, 0x04},
                          Case{0x21, 0x3f}}) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", columns " + std::to_string(c.columns));
        Pins lit;
        lit.scan(1000, Picture);
        lit.columns(1599, 0);
        lit.rows(1600, c.rows);
        lit.columns(1605, c.columns); // those LEDs lit on both rows for 7 cycles
        lit.rows(1612, 0);
        lit.model().finish(1700);
        EXPECT_EQ(lit.model().ghost_cycles(), 7u);
    }
}

TEST(MatrixModel, PinsLeftInputsLightNothing) {
    // A row pin that is an input at the "on" level (a pull-up) is not a lit row.
    Pins pins;
    pins.scan(1000, Picture);
    pins.model().direction_written(1300, 'D', 0xfc & ~0x04); // row 1's pin an input from here
    pins.scan(1600, Picture);
    pins.scan(2200, Picture);
    pins.model().finish(2800);
    EXPECT_TRUE(pins.model().out_of_order()) << "row 1 never came on again";
    ASSERT_EQ(pins.scans().size(), 1u) << "no scan without row 1 is whole";
}

TEST(MatrixModel, PeriodsAndSlotsAreCountedInCyclesExactly) {
    Pins pins;
    // Slots of 100 cycles but the fourth row's of 101: a scan of 601.
    std::uint64_t at = 1000;
    for (int scan = 0; scan < 4; ++scan) {
        for (int r = 0; r < 6; ++r) {
            pins.columns(at, 0);
            pins.row(at + 1, r);
            pins.columns(at + 3, Picture[static_cast<std::size_t>(r)]);
            at += r == 3 ? 101 : 100;
        }
    }
    pins.model().finish(at);
    for (std::size_t r = 0; r < 6; ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_EQ(pins.model().periods()[r].least, 601u);
        EXPECT_EQ(pins.model().periods()[r].most, 601u);
        const std::uint64_t slot = r == 3 ? 101 : 100;
        // The last row's slot is counted only into a next scan's first row.
        EXPECT_EQ(pins.model().slots()[r].least, slot);
        EXPECT_EQ(pins.model().slots()[r].most, slot);
    }
}

TEST(MatrixModel, RowsOutOfTurnAreSeen) {
    Pins pins;
    pins.scan(1000, Picture);
    pins.columns(1600, 0);
    pins.row(1601, 2); // row 3 after row 6
    pins.columns(1700, 0);
    pins.model().finish(1800);
    EXPECT_TRUE(pins.model().out_of_order());
}

TEST(MatrixModel, TheWiringsLevelsAndPinsAreItsOwn) {
    // Rows lit low on port C's PC0..PC5 in reverse, columns lit high on PD2..PD7: the same
    // picture read through another wiring.
    MatrixWiring wiring;
    for (int i = 0; i < 6; ++i) {
        wiring.rows[static_cast<std::size_t>(i)] = {'C', 5 - i};
        wiring.columns[static_cast<std::size_t>(i)] = {'D', i + 2};
    }
    wiring.rows_on_high = false;
    wiring.columns_on_high = true;
    std::vector<ScanShown> scans;
    MatrixModel model(wiring, [&](const ScanShown& scan) { scans.push_back(scan); });
    model.direction_written(0, 'C', 0x3f);
    model.direction_written(0, 'D', 0xfc);
    model.port_written(0, 'C', 0x3f);
    std::uint64_t at = 100;
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < 6; ++r) {
            model.port_written(at, 'D', 0);
            model.port_written(at + 1, 'C', static_cast<std::uint8_t>(~(1u << (5 - r)) & 0x3f));
            std::uint8_t columns = 0;
            for (int column = 0; column < 6; ++column) {
                if (Picture[static_cast<std::size_t>(r)] & (1 << (5 - column))) {
                    columns |= static_cast<std::uint8_t>(1u << (column + 2));
                }
            }
            model.port_written(at + 2, 'D', columns);
            at += 50;
        }
    }
    model.finish(at);
    ASSERT_FALSE(scans.empty());
    EXPECT_EQ(scans[0].rows, Picture);
    EXPECT_EQ(model.ghost_cycles(), 0u);
}

} // namespace
} // namespace motifs::board
