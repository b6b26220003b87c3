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
// line of 115200 baud, 8 data bits, no parity, one stop bit. The board sends only its hello,
// Live_Hello_Prefix, the protocol version in decimal and a line feed, at every reset. The window
// speaks versions 1 and 2, as the board's hello says, and version 2 until it has said one.
//
// Version 2, the live sketch's: frames of Live_Frame_2_Size bytes, Live_Frame_Start, the six row
// values from the top row down (each 0..63, bit 5 the leftmost LED), then live_crc16 of those
// six bytes in three bytes of at most 63 too (its bits 15..10, 9..5 and 4..0). No byte after
// the start can be a start, so a frame cut short never hides the start of the next one.
//
// Version 1, of earlier live sketches: frames of Live_Frame_Size bytes, Live_Frame_Start, the
// six row values, then live_crc8 of them.
inline constexpr int Live_Protocol_Version = 2; // the newest, the window's own
inline constexpr int Live_Protocol_Oldest = 1;  // the oldest the window still speaks
inline constexpr int Live_Baud_Rate = 115200;
inline constexpr std::uint8_t Live_Frame_Start = 0xA5;
inline constexpr std::size_t Live_Frame_Size = 8;
inline constexpr std::size_t Live_Frame_2_Size = 10;
/// The most a byte of a frame but its start can be.
inline constexpr std::uint8_t Live_Value_Max = 0x3F;
inline constexpr std::string_view Live_Hello_Prefix = "motifs-live ";
/// The longest frame's time on the line: each byte a start bit, eight data bits and a stop bit.
inline constexpr int Live_Frame_Bits = static_cast<int>(Live_Frame_2_Size) * 10;

using LiveFrame = std::array<std::uint8_t, Live_Frame_Size>;
using LiveFrame2 = std::array<std::uint8_t, Live_Frame_2_Size>;

/// CRC-8 with polynomial 0x07, initial value 0, neither input nor output reflected, no final
/// exclusive or (its check value for "123456789" is 0xF4).
std::uint8_t live_crc8(std::span<const std::uint8_t> bytes);

/// CRC-16 with polynomial 0x1021, initial value 0, neither input nor output reflected, no final
/// exclusive or, as catalogued CRC-16/XMODEM (its check value for "123456789" is 0x31C3).
std::uint16_t live_crc16(std::span<const std::uint8_t> bytes);

/// The version 1 frame that has the board show `lit`.
LiveFrame live_frame(const LitCells& lit);

/// The version 2 frame that has the board show `lit`.
LiveFrame2 live_frame_2(const LitCells& lit);

/// The bytes of the frame of `version` (1 or 2) that has the board show `lit`.
std::vector<std::uint8_t> live_frame_bytes(int version, const LitCells& lit);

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
