#include "shift_register_model.h"

#include <utility>

namespace motifs::board {

namespace {

std::size_t port_index(char port) {
    return static_cast<std::size_t>(port - 'A') % 26;
}

} // namespace

ShiftRegisterPair::ShiftRegisterPair(const ShiftPins& pins, Latched latched, ShiftFault fault)
    : m_pins(pins), m_latched(std::move(latched)), m_fault(fault) {}

bool ShiftRegisterPair::level(const PortPin& pin) const {
    const std::size_t port = port_index(pin.port);
    const unsigned bit = 1u << pin.bit;
    return (m_direction[port] & bit) != 0 && (m_port[port] & bit) != 0;
}

bool ShiftRegisterPair::is_output(const PortPin& pin) const {
    return (m_direction[port_index(pin.port)] & (1u << pin.bit)) != 0;
}

void ShiftRegisterPair::direction_written(std::uint64_t cycle, char port, std::uint8_t value,
                                          std::uint64_t slot_start) {
    m_direction[port_index(port)] = value;
    // An output pin that becomes an input falls to low, or rises on OE's pull-up: edges too.
    port_written(cycle, port, m_port[port_index(port)], slot_start);
}

void ShiftRegisterPair::port_written(std::uint64_t cycle, char port, std::uint8_t value,
                                     std::uint64_t slot_start) {
    m_port[port_index(port)] = value;
    const bool clock = level(m_pins.clock);
    const bool latch = level(m_pins.latch);
    const bool clock_edge =
        m_fault == ShiftFault::FallingEdge ? m_clock && !clock : !m_clock && clock;
    if (clock_edge) {
        // SER as it stands at the edge: a write that moves SER and SRCLK at once sets up no data
        // before the edge, which the sketch never does; it counts as the new level here.
        m_stages = static_cast<std::uint16_t>((m_stages << 1) | (level(m_pins.data) ? 1u : 0u));
        ++m_shifts;
    }
    const bool latch_edge = !m_latch && latch;
    if (latch_edge) {
        ++m_latches;
    }
    m_clock = clock;
    m_latch = latch;
    update(cycle, latch_edge || (clock_edge && m_fault == ShiftFault::Transparent), slot_start);
}

void ShiftRegisterPair::update(std::uint64_t cycle, bool latch, std::uint64_t slot_start) {
    std::uint8_t first = m_first;
    std::uint8_t second = m_second;
    if (latch) {
        first = static_cast<std::uint8_t>(m_stages & 0xff);
        second = static_cast<std::uint8_t>(m_stages >> 8);
        if (m_fault == ShiftFault::ChipsSwapped) {
            std::swap(first, second);
        }
    }
    // OE, active low, is pulled up: an input pin leaves the outputs off.
    const bool driven = is_output(m_pins.enable) && !level(m_pins.enable);
    if (first == m_first && second == m_second && driven == m_driven) {
        return;
    }
    m_first = first;
    m_second = second;
    m_driven = driven;
    m_latched(cycle, first, second, driven, slot_start);
}

} // namespace motifs::board
