#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace motifs::board {

/// One pin of the board: its port's letter and its bit there.
struct PortPin {
    char port = 'B';
    int bit = 0;
};

/// How a 6x6 matrix is wired to the pins: each row's and each column's pin, and the levels that
/// light them.
struct MatrixWiring {
    std::array<PortPin, 6> rows{};    // row 1 (the top) first
    std::array<PortPin, 6> columns{}; // column 0 (the leftmost) first
    bool rows_on_high = true;
    bool columns_on_high = false;
};

/// The README's wiring of an Uno or Nano: rows on D2..D7 (PD2..PD7), columns on D8..D13
/// (PB0..PB5), rows lit high and columns low.
MatrixWiring uno_wiring();

/// What one whole scan showed: when its first row was lit (in cycles since reset) and the six
/// row values from the top, column 0 in bit 5.
struct ScanShown {
    std::uint64_t cycle = 0;
    std::array<int, 6> rows{};
};

/// The shortest and longest of the spans of cycles seen, and how many (all 0 if none).
struct CycleRange {
    std::uint64_t least = 0;
    std::uint64_t most = 0;
    std::uint64_t count = 0;
    void add(std::uint64_t span);
};

/// A direct-driven matrix rebuilt from its pins, as a model of a part in simavr: it is told each
/// write of a port's output and direction registers, with the cycle of the write, and judges
/// what the LEDs show. A row's activation is the time it alone is on; what it shows is what its
/// columns held longest in it. Anything lit outside that (another row's columns, two rows at
/// once) is a ghost. Scans are reported as each completes all six rows, when they differ from
/// the scan before.
class MatrixModel final {
public:
    using ScanReport = std::function<void(const ScanShown&)>;

    MatrixModel(const MatrixWiring& wiring, ScanReport report);

    /// A write of port `port`'s output register (PORTx) or direction register (DDRx) at `cycle`.
    /// `slot_start` is when the scan's timer last matched (the write's own cycle when it is not
    /// known): rows are timed from it, so that the periods and slots are the timer's own, exact
    /// in cycles, whatever delayed the interrupt that wrote the pins.
    void port_written(std::uint64_t cycle, char port, std::uint8_t value);
    void port_written(std::uint64_t cycle, char port, std::uint8_t value, std::uint64_t slot_start);
    void direction_written(std::uint64_t cycle, char port, std::uint8_t value);

    /// Ends the run at `cycle`: the time since the last change is judged too.
    void finish(std::uint64_t cycle);

    /// The span from one activation of each row to its next (its refresh period).
    const std::array<CycleRange, 6>& periods() const { return m_periods; }
    /// The span from a row's activation to the next row's, for each row in the scan's order.
    const std::array<CycleRange, 6>& slots() const { return m_slots; }
    /// The cycles from a slot's start (the timer's match) to its row's pins being switched.
    const CycleRange& latency() const { return m_latency; }
    /// The longest time, in cycles, an LED was lit that its row's slot does not show.
    std::uint64_t ghost_cycles() const { return m_ghost_most; }
    /// Whether the rows were ever lit in an order other than 1, 2, ..., 6, 1, ...
    bool out_of_order() const { return m_out_of_order; }

private:
    struct Segment {
        std::uint8_t columns;
        std::uint64_t cycles;
    };

    void change(std::uint64_t cycle, std::uint8_t& field, std::uint8_t value,
                std::uint64_t slot_start);
    std::uint8_t level(const PortPin& pin, bool on_high) const;
    std::uint8_t rows_on() const;
    std::uint8_t columns_lit() const;
    void close_segment(std::uint64_t cycle);
    void start_activation(int row, std::uint64_t cycle, std::uint64_t slot_start);
    void end_activation();

    MatrixWiring m_wiring;
    ScanReport m_report;
    std::array<std::uint8_t, 26> m_port{};
    std::array<std::uint8_t, 26> m_direction{};
    std::uint64_t m_segment_start = 0;
    std::uint64_t m_segment_slot = 0;
    CycleRange m_latency;
    int m_active_row = -1;
    int m_last_row = -1;
    std::uint64_t m_last_row_start = 0;
    std::vector<Segment> m_segments;
    std::array<bool, 6> m_started{};
    std::array<std::uint64_t, 6> m_last_start{};
    std::array<CycleRange, 6> m_periods{};
    std::array<CycleRange, 6> m_slots{};
    std::uint8_t m_visited = 0;
    std::uint64_t m_scan_start = 0;
    std::array<int, 6> m_scan{};
    std::array<int, 6> m_shown{};
    bool m_reported = false;
    bool m_out_of_order = false;
    std::uint64_t m_ghost_most = 0;
};

} // namespace motifs::board
