#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene/lit_cells.h"

namespace motifs {

// The live protocol between the window and a board running the live sketch, over a serial
// line of 115200 baud, 8 data bits, no parity, one stop bit. The window sends frames of
// Live_Frame_Size bytes: Live_Frame_Start, the six row values from the top row down (each
// 0..63, bit 5 the leftmost LED), then live_crc8 of those six bytes. The board sends only its
// hello, Live_Hello_Prefix, the protocol version in decimal and a line feed, at every reset.
inline constexpr int Live_Protocol_Version = 1;
inline constexpr int Live_Baud_Rate = 115200;
inline constexpr std::uint8_t Live_Frame_Start = 0xA5;
inline constexpr std::size_t Live_Frame_Size = 8;
inline constexpr std::string_view Live_Hello_Prefix = "motifs-live ";
/// A frame's time on the line: each byte a start bit, eight data bits and a stop bit.
inline constexpr int Live_Frame_Bits = static_cast<int>(Live_Frame_Size) * 10;

using LiveFrame = std::array<std::uint8_t, Live_Frame_Size>;

/// CRC-8 with polynomial 0x07, initial value 0, neither input nor output reflected, no final
/// exclusive or (its check value for "123456789" is 0xF4).
std::uint8_t live_crc8(std::span<const std::uint8_t> bytes);

/// The frame that has the board show `lit`.
LiveFrame live_frame(const LitCells& lit);

/// The hello line of a board speaking `version`, line feed included.
std::string live_hello(int version);

/// Finds the hellos in what a board sends, however its bytes are split between reads.
class LiveHelloReader final {
public:
    /// The protocol versions of the hellos that `bytes` completes, in order: lines ending in
    /// Live_Hello_Prefix and decimal digits. Other lines (a bootloader's bytes) are passed over.
    std::vector<int> feed(std::string_view bytes);

private:
    std::string m_line; // the end of the line so far, as long as a hello can be
};

} // namespace motifs
