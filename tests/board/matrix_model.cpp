#include "matrix_model.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace motifs::board {

namespace {

std::size_t port_index(char port) {
    return static_cast<std::size_t>(port - 'A') % 26;
}

} // namespace

MatrixWiring uno_wiring() {
    MatrixWiring wiring;
    for (int i = 0; i < 6; ++i) {
        wiring.rows[static_cast<std::size_t>(i)] = {'D', i + 2};
        wiring.columns[static_cast<std::size_t>(i)] = {'B', i};
    }
    return wiring;
}

void CycleRange::add(std::uint64_t span) {
    if (count++ == 0) {
        least = most = span;
        return;
    }
    least = std::min(least, span);
    most = std::max(most, span);
}

MatrixModel::MatrixModel(const MatrixWiring& wiring, ScanReport report)
    : m_wiring(wiring), m_report(std::move(report)) {}

void MatrixModel::port_written(std::uint64_t cycle, char port, std::uint8_t value) {
    change(cycle, m_port[port_index(port)], value, cycle);
}

void MatrixModel::port_written(std::uint64_t cycle, char port, std::uint8_t value,
                               std::uint64_t slot_start) {
    change(cycle, m_port[port_index(port)], value, slot_start);
}

void MatrixModel::direction_written(std::uint64_t cycle, char port, std::uint8_t value) {
    change(cycle, m_direction[port_index(port)], value, cycle);
}

void MatrixModel::finish(std::uint64_t cycle) {
    close_segment(cycle);
}

void MatrixModel::change(std::uint64_t cycle, std::uint8_t& field, std::uint8_t value,
                         std::uint64_t slot_start) {
    if (field == value) {
        return;
    }
    close_segment(cycle);
    m_segment_slot = slot_start;
    field = value;
}

// 1 when the pin drives its LEDs' side on: an output at the level that lights them. A pin left
// an input lights nothing, whatever its pull-up.
std::uint8_t MatrixModel::level(const PortPin& pin, bool on_high) const {
    const std::size_t port = port_index(pin.port);
    const unsigned bit = 1u << pin.bit;
    const bool high = (m_port[port] & bit) != 0;
    return (m_direction[port] & bit) != 0 && high == on_high ? 1 : 0;
}

std::uint8_t MatrixModel::rows_on() const {
    std::uint8_t rows = 0;
    for (std::size_t row = 0; row < 6; ++row) {
        rows |= static_cast<std::uint8_t>(level(m_wiring.rows[row], m_wiring.rows_on_high) << row);
    }
    return rows;
}

// Column c in bit 5 - c, as the object file has a row.
std::uint8_t MatrixModel::columns_lit() const {
    std::uint8_t columns = 0;
    for (std::size_t column = 0; column < 6; ++column) {
        columns |= static_cast<std::uint8_t>(
            level(m_wiring.columns[column], m_wiring.columns_on_high) << (5 - column));
    }
    return columns;
}

// Ends the stretch of time the pins stood still in, before they change at `cycle`.
void MatrixModel::close_segment(std::uint64_t cycle) {
    const std::uint64_t length = cycle - m_segment_start;
    const std::uint8_t rows = rows_on();
    const std::uint8_t columns = columns_lit();
    if (length > 0) {
        if (std::has_single_bit(rows)) {
            const int row = std::countr_zero(rows);
            if (row != m_active_row) {
                end_activation();
                start_activation(row, m_segment_start, m_segment_slot);
            }
            m_segments.push_back({columns, length});
        } else {
            end_activation();
            if (rows != 0 && columns != 0) {
                // Two rows at once with columns lit: some LED shows what is not its own.
                m_ghost_most = std::max(m_ghost_most, length);
            }
        }
    }
    m_segment_start = cycle;
}

void MatrixModel::start_activation(int row, std::uint64_t pins, std::uint64_t slot_start) {
    const auto index = static_cast<std::size_t>(row);
    const std::uint64_t cycle = std::min(pins, slot_start);
    m_latency.add(pins - cycle);
    if (m_started[index]) {
        m_periods[index].add(cycle - m_last_start[index]);
    }
    if (m_last_row >= 0) {
        if (row == (m_last_row + 1) % 6) {
            m_slots[static_cast<std::size_t>(m_last_row)].add(cycle - m_last_row_start);
        } else {
            m_out_of_order = true;
        }
    }
    m_last_row = row;
    m_last_row_start = cycle;
    m_started[index] = true;
    m_last_start[index] = cycle;
    if (m_visited == 0) {
        m_scan_start = cycle;
    }
    m_active_row = row;
    m_segments.clear();
}

void MatrixModel::end_activation() {
    if (m_active_row < 0) {
        return;
    }
    const auto longest =
        std::max_element(m_segments.begin(), m_segments.end(),
                         [](const Segment& a, const Segment& b) { return a.cycles < b.cycles; });
    const std::uint8_t shown = longest->columns;
    std::uint64_t ghost = 0;
    for (const Segment& segment : m_segments) {
        if (segment.columns & ~shown) {
            ghost += segment.cycles;
        }
    }
    m_ghost_most = std::max(m_ghost_most, ghost);
    m_scan[static_cast<std::size_t>(m_active_row)] = shown;
    m_visited |= static_cast<std::uint8_t>(1u << m_active_row);
    m_active_row = -1;
    if (m_visited == (1u << 6) - 1) {
        m_visited = 0;
        if (!m_reported || m_scan != m_shown) {
            m_shown = m_scan;
            m_reported = true;
            m_report({m_scan_start, m_shown});
        }
    }
}

} // namespace motifs::board
