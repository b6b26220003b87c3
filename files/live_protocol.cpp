#include "files/live_protocol.h"

#include <charconv>

namespace motifs {

namespace {

// A version has at most this many digits, so that it fits an int.
constexpr std::size_t Max_Version_Digits = 9;

} // namespace

std::uint8_t live_crc8(std::span<const std::uint8_t> bytes) {
    std::uint8_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
        }
    }
    return crc;
}

std::uint16_t live_crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

namespace {

// The start and the row values, as both versions begin a frame.
template <std::size_t Size> std::array<std::uint8_t, Size> frame_rows(const LitCells& lit) {
    std::array<std::uint8_t, Size> frame{};
    frame[0] = Live_Frame_Start;
    for (std::size_t row = 0; row < lit.size(); ++row) {
        std::uint8_t value = 0;
        for (int column = 0; column < Grid_Columns; ++column) {
            // Column 0 weighs 32, column 5 weighs 1, as in the object file's row values.
            if (lit[row][static_cast<std::size_t>(column)]) {
                value = static_cast<std::uint8_t>(value | (32 >> column));
            }
        }
        frame[1 + row] = value;
    }
    return frame;
}

} // namespace

LiveFrame live_frame(const LitCells& lit) {
    LiveFrame frame = frame_rows<Live_Frame_Size>(lit);
    frame[Live_Frame_Size - 1] = live_crc8(std::span(frame).subspan(1, lit.size()));
    return frame;
}

LiveFrame2 live_frame_2(const LitCells& lit) {
    LiveFrame2 frame = frame_rows<Live_Frame_2_Size>(lit);
    const std::uint16_t crc = live_crc16(std::span(frame).subspan(1, lit.size()));
    frame[7] = static_cast<std::uint8_t>(crc >> 10);
    frame[8] = static_cast<std::uint8_t>((crc >> 5) & 0x1F);
    frame[9] = static_cast<std::uint8_t>(crc & 0x1F);
    return frame;
}

std::vector<std::uint8_t> live_frame_bytes(int version, const LitCells& lit) {
    if (version == 1) {
        const LiveFrame frame = live_frame(lit);
        return {frame.begin(), frame.end()};
    }
    const LiveFrame2 frame = live_frame_2(lit);
    return {frame.begin(), frame.end()};
}

std::string live_hello(int version) {
    return std::string(Live_Hello_Prefix) + std::to_string(version) + '\n';
}

std::vector<int> LiveHelloReader::feed(std::string_view bytes) {
    std::vector<int> versions;
    for (const char byte : bytes) {
        if (byte != '\n') {
            // Only the line's end can be a hello: a board's reset may put a stray byte before it.
            if (m_line.size() == Live_Hello_Prefix.size() + Max_Version_Digits) {
                m_line.erase(0, 1);
            }
            m_line += byte;
            continue;
        }
        const std::string_view line = m_line;
        if (const std::size_t at = line.rfind(Live_Hello_Prefix); at != std::string_view::npos) {
            const std::string_view digits = line.substr(at + Live_Hello_Prefix.size());
            int version = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), version);
            if (!digits.empty() && digits.front() != '-' && error == std::errc{} &&
                end == digits.data() + digits.size()) {
                versions.push_back(version);
            }
        }
        m_line.clear();
    }
    return versions;
}

} // namespace motifs
