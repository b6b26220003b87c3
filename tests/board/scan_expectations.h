#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "simulated_board.h"

namespace motifs::board {

/// The cycles in a millisecond at 16 MHz, the Uno's clock.
inline constexpr std::uint64_t Cycles_A_Ms = 16'000;

/// Every row refreshed exactly once a millisecond (`cycles_a_ms`), to the cycle, which makes a
/// count of scans a count of milliseconds; the six slots as even as whole cycles allow, each always
/// the same, the rows lit in turn. The simulator and the timer are both exact, so nothing here is
/// "within".
inline void expect_exact_scan(const SimulationSummary& summary,
                              std::uint64_t cycles_a_ms = Cycles_A_Ms) {
    EXPECT_TRUE(summary.in_order) << "rows lit out of turn";
    std::uint64_t scan = 0;
    for (std::size_t row = 0; row < 6; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        EXPECT_EQ(summary.period[row].least, cycles_a_ms);
        EXPECT_EQ(summary.period[row].most, cycles_a_ms);
        EXPECT_EQ(summary.slot[row].least, summary.slot[row].most) << "a row's slot varies";
        EXPECT_GE(summary.slot[row].least, cycles_a_ms / 6);
        EXPECT_LE(summary.slot[row].least, cycles_a_ms / 6 + 1);
        scan += summary.slot[row].least;
    }
    EXPECT_EQ(scan, cycles_a_ms) << "the slots do not make a millisecond";
}

} // namespace motifs::board
