#include "files/image_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "files/file_result.h"

namespace motifs {

namespace {

constexpr std::size_t Cells = std::tuple_size_v<ImageCells>;
constexpr std::size_t Quoted_Bytes = 20; // a message quotes at most this much of a value

bool is_separator(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == ',';
}

// The value as file names are quoted, so that a line end or a right-to-left override in the
// clipboard cannot forge or reverse the message; a long one cut between two characters.
std::string quoted(std::string_view token) {
    std::size_t kept = std::min(token.size(), Quoted_Bytes);
    while (kept < token.size() && kept > 0 &&
           (static_cast<unsigned char>(token[kept]) & 0xC0u) == 0x80u) {
        --kept;
    }
    std::string shown(token.substr(0, kept));
    if (kept < token.size()) {
        shown += "...";
    }
    return quoted_file_name(shown);
}

ImageTextResult refuse(std::string reason, int line) {
    return {std::nullopt, std::move(reason), line};
}

} // namespace

std::string format_image_text(const ImageCells& cells) {
    std::string text;
    text.reserve(Cells * 5);
    for (const std::int16_t value : cells) {
        text += value < 0 ? "" : " ";
        text += std::to_string(value);
        text += " \r\n";
    }
    return text;
}

ImageTextResult parse_image_text(std::string_view text) {
    ImageCells cells{};
    std::size_t count = 0;
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        const char byte = text[at];
        if (is_separator(byte)) {
            // CR LF, a lone CR and a lone LF each end one line.
            if (byte == '\n' || (byte == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) {
                ++line;
            }
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !is_separator(text[end])) {
            ++end;
        }
        const std::string_view token = text.substr(at, end - at);
        at = end;
        if (count == Cells) {
            return refuse("more than " + std::to_string(Cells) + " values", line);
        }
        // from_chars takes no plus sign; the scene file allows one.
        const std::string_view digits = token.starts_with('+') ? token.substr(1) : token;
        int value = 0;
        const auto [stop, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || digits.starts_with('-') != token.starts_with('-') ||
            stop != digits.data() + digits.size() || error == std::errc::invalid_argument) {
            return refuse(quoted(token) + " is not an integer", line);
        }
        if (error == std::errc::result_out_of_range ||
            value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max()) {
            return refuse(quoted(token) + " is outside the range -32768 to 32767", line);
        }
        cells[count++] = static_cast<std::int16_t>(value);
    }
    if (count < Cells) {
        return refuse(count == 0 ? std::string("the text holds no values")
                                 : "the text holds " + std::to_string(count) + " value" +
                                       (count == 1 ? "" : "s") + ", but an image has " +
                                       std::to_string(Cells),
                      0);
    }
    return {cells, {}, 0};
}

std::string ImageTextResult::message() const {
    if (ok()) {
        return {};
    }
    return "No image to paste" + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
           ": " + reason + ".";
}

} // namespace motifs
